#include "engine/render/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"

namespace eng {

namespace {

Vertex lerp(const Vertex& a, const Vertex& b, float t) {
    Vertex v = a;
    v.x = a.x + (b.x - a.x) * t;
    v.y = a.y + (b.y - a.y) * t;
    v.u = a.u + (b.u - a.u) * t;
    v.v = a.v + (b.v - a.v) * t;
    return v;
}

Quad triangle(const Vertex& a, const Vertex& b, const Vertex& c) {
    return Quad{a, b, c, c};
}

constexpr float kTwoPi = 6.28318530718f;
/// A ray whose direction is closer than this to an axis never reaches the sides along that axis.
constexpr float kAlongAxis = 1e-6f;
/// Farther than any side of the unit square.
constexpr float kBeyondTheSquare = 1e9f;

// Angle of `to` seen from `from`, clockwise from straight up, in 0..2pi.
float clockwiseAngle(Vec2 from, Vec2 to) {
    float a = std::atan2(to.x - from.x, to.y - from.y);
    return a < 0 ? a + kTwoPi : a;
}

// Where the ray from `m` (inside the unit square) at clockwise angle `angle` from up leaves the square.
Vec2 exitPoint(Vec2 m, float angle) {
    Vec2 dir{std::sin(angle), std::cos(angle)};
    float t = kBeyondTheSquare;
    if (dir.x > kAlongAxis)
        t = std::min(t, (1 - m.x) / dir.x);
    if (dir.x < -kAlongAxis)
        t = std::min(t, -m.x / dir.x);
    if (dir.y > kAlongAxis)
        t = std::min(t, (1 - m.y) / dir.y);
    if (dir.y < -kAlongAxis)
        t = std::min(t, -m.y / dir.y);
    return {clampf(m.x + dir.x * t, 0, 1), clampf(m.y + dir.y * t, 0, 1)};
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    return eng::create<ProgressTimer>(sprite);
}

bool ProgressTimer::init(Sprite* sprite) {
    if (!Node::init())
        return false;
    setAnchorPoint({0.5f, 0.5f});
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
    updateQuads();
}

void ProgressTimer::setType(Type type) {
    type_ = type;
    updateQuads();
}

void ProgressTimer::setPercentage(float percentage) {
    percentage_ = std::isnan(percentage) ? 0 : clampf(percentage, 0, 100);
    updateQuads();
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    midpoint_ = {clampf(midpoint.x, 0, 1), clampf(midpoint.y, 0, 1)};
    updateQuads();
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    barChangeRate_ = {clampf(rate.x, 0, 1), clampf(rate.y, 0, 1)};
    updateQuads();
}

void ProgressTimer::setReverseDirection(bool reverse) {
    reverse_ = reverse;
    updateQuads();
}

void ProgressTimer::updateColor() {}

Vertex ProgressTimer::vertexAt(Vec2 f) const {
    // The sprite's own quad carries its frame, trim and flips; the timer shows parts of it.
    const Quad& q = sprite_->getQuad();
    return lerp(lerp(q.bl, q.br, f.x), lerp(q.tl, q.tr, f.x), f.y);
}

void ProgressTimer::updateQuads() {
    quads_.clear();
    if (!sprite_ || !sprite_->getTexture() || percentage_ <= 0)
        return;
    if (type_ == Type::Bar)
        buildBar();
    else
        buildRadial();
}

void ProgressTimer::buildBar() {
    float alpha = percentage_ / 100;
    Vec2 grown{1 - barChangeRate_.x + barChangeRate_.x * alpha,
               1 - barChangeRate_.y + barChangeRate_.y * alpha};
    Vec2 min{midpoint_.x * (1 - grown.x), midpoint_.y * (1 - grown.y)};
    Vec2 max{min.x + grown.x, min.y + grown.y};
    quads_.push_back({vertexAt(min), vertexAt({max.x, min.y}), vertexAt({min.x, max.y}), vertexAt(max)});
}

void ProgressTimer::buildRadial() {
    // Worked out clockwise; a reversed timer is the mirror image of a clockwise one.
    auto mirror = [this](Vec2 p) { return reverse_ ? Vec2{1 - p.x, p.y} : p; };
    Vec2 m = mirror(midpoint_);
    float sweep = kTwoPi * percentage_ / 100;

    std::vector<std::pair<float, Vec2>> points;
    points.push_back({0, {m.x, 1}});
    for (Vec2 c : {Vec2{1, 1}, Vec2{1, 0}, Vec2{0, 0}, Vec2{0, 1}}) {
        float a = clockwiseAngle(m, c);
        if (a > 0 && a < sweep)
            points.emplace_back(a, c);
    }
    std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    points.emplace_back(sweep, percentage_ >= 100 ? Vec2{m.x, 1} : exitPoint(m, sweep));

    Vertex centre = vertexAt(mirror(m));
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        quads_.push_back(
            triangle(centre, vertexAt(mirror(points[i].second)), vertexAt(mirror(points[i + 1].second))));
}

void ProgressTimer::draw(Renderer& renderer, const glm::mat4& transform, std::uint32_t flags) {
    updateQuads();  // the sprite may have changed its frame or flips since
    if (!sprite_ || quads_.empty())
        return;
    // The timer's own colour and opacity tint its sprite's.
    auto a = std::uint8_t(unsigned(getDisplayedOpacity()) * sprite_->getDisplayedOpacity() / 255);
    const Color3B& own = getDisplayedColor();
    const Color3B& tint = sprite_->getDisplayedColor();
    auto mix = [](std::uint8_t x, std::uint8_t y) { return std::uint8_t(unsigned(x) * y / 255); };
    Color4B color = premultipliedColor({mix(own.r, tint.r), mix(own.g, tint.g), mix(own.b, tint.b)}, a);
    for (Quad& q : quads_) q.bl.color = q.br.color = q.tl.color = q.tr.color = color;
    renderer.addQuads(quads_.data(), quads_.size(), transform, sprite_->getTexture(),
                      sprite_->getGLProgramState(), sprite_->getBlendFunc());
}

}  // namespace eng
