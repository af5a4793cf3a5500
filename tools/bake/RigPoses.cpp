#include "RigSource.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <tuple>

#include "Raster.h"
#include "Sheet.h"

namespace bake::rig {

namespace {

void drawPose(cairo_t* cr, const Rig& rig, const Movement& m,
              const std::map<std::string, std::shared_ptr<cairo_surface_t>>& pictures, double frame) {
    std::map<std::string, cairo_matrix_t> world;
    std::vector<std::tuple<int, size_t, const BoneSource*, Pose>> order;
    for (size_t i = 0; i < rig.bones.size(); ++i) {
        const auto& bone = rig.bones[i];
        const std::vector<Key>* keys = nullptr;
        for (const auto& [name, track] : m.bones)
            if (name == bone.name)
                keys = &track;
        Pose p = sample(bone, keys, frame);
        cairo_matrix_t matrix = local(p);
        if (!bone.parent.empty())
            cairo_matrix_multiply(&matrix, &matrix, &world.at(bone.parent));
        world[bone.name] = matrix;
        order.emplace_back(bone.z, i, &bone, p);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
    for (const auto& [z, index, bone, pose] : order) {
        if (pose.display < 0 || pose.display >= static_cast<int>(bone->displays.size()))
            continue;
        auto picture =
            pictures.find(rig.name + "/" + bone->displays[static_cast<size_t>(pose.display)] + ".png");
        if (picture == pictures.end())
            continue;
        // A bone scaled to nothing draws nothing; cairo would refuse the matrix and draw no more.
        cairo_matrix_t inverse = world.at(bone->name);
        if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS)
            continue;
        cairo_save(cr);
        cairo_transform(cr, &world.at(bone->name));
        cairo_scale(cr, 1 / kDensity, -1 / kDensity);  // pictures are y down, at 2 pixels a point
        double w = cairo_image_surface_get_width(picture->second.get());
        double h = cairo_image_surface_get_height(picture->second.get());
        cairo_set_source_surface(cr, picture->second.get(), -w / 2, -h / 2);
        cairo_paint_with_alpha(cr, pose.opacity / 255.0);
        cairo_restore(cr);
    }
}

/// The poses of one row: evenly over the movement, and for the attacks one more at every event.
std::vector<std::pair<double, bool>> stripPoses(const Movement& m, int poses, bool atEvents) {
    std::vector<std::pair<double, bool>> frames;
    frames.reserve(static_cast<std::size_t>(poses) + (atEvents ? m.events.size() : 0));
    for (int i = 0; i < poses; ++i)
        frames.emplace_back(m.duration * i / double(m.loop ? poses : poses - 1), false);
    if (atEvents) {
        for (const auto& e : m.events) frames.emplace_back(e.frame, true);
        std::stable_sort(frames.begin(), frames.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    return frames;
}

constexpr int kStripPoses = 8, kAttackPoses = 16, kCellW = 200, kCellH = 240, kGround = 200;
/// The colours of the strips: paper, ground line, event ticks and frame bars.
constexpr double kPaper[] = {0.93, 0.95, 0.9};
constexpr double kGroundLine[] = {0.6, 0.66, 0.55};
constexpr double kEventRed[] = {0.85, 0.1, 0.1};
constexpr double kBarGrey[] = {0.3, 0.3, 0.3};

void setColour(cairo_t* cr, const double (&rgb)[3]) {
    cairo_set_source_rgb(cr, rgb[0], rgb[1], rgb[2]);
}

/// Draws the pose at `frame` at half size, y up, standing on the cell's origin.
void drawHalfPose(cairo_t* cr, const Rig& rig, const Movement& m,
                  const std::map<std::string, std::shared_ptr<cairo_surface_t>>& pictures, double frame) {
    cairo_scale(cr, 0.5, -0.5);
    drawPose(cr, rig, m, pictures, frame);
}

/// A movement's row: its poses evenly over its length on a ground line, with a red tick where each event
/// falls.
void drawMovementRow(cairo_t* cr, const Rig& rig, const Movement& m, double top,
                     const std::map<std::string, std::shared_ptr<cairo_surface_t>>& pictures) {
    for (int i = 0; i < kStripPoses; ++i) {
        double frame = m.duration * i / double(m.loop ? kStripPoses : kStripPoses - 1);
        cairo_save(cr);
        cairo_translate(cr, i * kCellW + kCellW / 2.0, top + kGround);
        setColour(cr, kGroundLine);
        cairo_rectangle(cr, -kCellW / 2.0 + 4, 0, kCellW - 8, 1);
        cairo_fill(cr);
        drawHalfPose(cr, rig, m, pictures, frame);
        cairo_restore(cr);
    }
    for (const auto& e : m.events) {
        double x = (e.frame / double(std::max(1, m.duration))) * (kStripPoses - (m.loop ? 0 : 1)) * kCellW +
                   kCellW / 2.0;
        setColour(cr, kEventRed);
        cairo_rectangle(cr, x - 1, top + kGround + 6, 3, 20);
        cairo_fill(cr);
    }
}

/// An attack's row, pose by pose: its ground line (red at an event), a tick at the rig's origin and the
/// frame number in bars of tens and units under each pose.
void drawAttackRow(cairo_t* cr, const Rig& rig, const Movement& m, double top,
                   const std::map<std::string, std::shared_ptr<cairo_surface_t>>& pictures) {
    auto poses = stripPoses(m, kAttackPoses, true);
    for (size_t i = 0; i < poses.size(); ++i) {
        const auto& [frame, event] = poses[i];
        cairo_save(cr);
        cairo_translate(cr, static_cast<double>(i) * kCellW + kCellW / 2.0, top + kGround);
        setColour(cr, event ? kEventRed : kGroundLine);
        cairo_rectangle(cr, -kCellW / 2.0 + 4, 0, kCellW - 8, event ? 3 : 1);
        cairo_rectangle(cr, -0.5, -4, 1, 10);
        cairo_fill(cr);
        int number = static_cast<int>(std::lround(frame));
        setColour(cr, kBarGrey);
        for (int t = 0; t < number / 10; ++t) cairo_rectangle(cr, -kCellW / 2.0 + 8 + t * 5, 12, 3, 8);
        for (int u = 0; u < number % 10; ++u) cairo_rectangle(cr, -kCellW / 2.0 + 8 + u * 5, 24, 3, 4);
        cairo_fill(cr);
        drawHalfPose(cr, rig, m, pictures, frame);
        cairo_restore(cr);
    }
}

}  // namespace

Pose sample(const BoneSource& bone, const std::vector<Key>* keys, double frame) {
    if (!keys || keys->empty())
        return bone.rest;
    if (frame <= keys->front().frame)
        return poseAt(bone, keys->front());
    for (size_t i = 0; i + 1 < keys->size(); ++i) {
        const Key& a = (*keys)[i];
        const Key& b = (*keys)[i + 1];
        if (frame >= b.frame)
            continue;
        double t = ease(a.easing, (frame - a.frame) / double(b.frame - a.frame));
        Pose p = poseAt(bone, a), q = poseAt(bone, b);
        return mix(p, q, t);
    }
    return poseAt(bone, keys->back());
}

/// Every bone's transform in the rig's space at `frame` of the movement.
std::map<std::string, cairo_matrix_t> worldAt(const Rig& rig, const Movement& m, double frame) {
    std::map<std::string, cairo_matrix_t> world;
    for (const auto& bone : rig.bones) {
        const std::vector<Key>* keys = nullptr;
        for (const auto& [name, track] : m.bones)
            if (name == bone.name)
                keys = &track;
        cairo_matrix_t matrix = local(sample(bone, keys, frame));
        if (!bone.parent.empty())
            cairo_matrix_multiply(&matrix, &matrix, &world.at(bone.parent));
        world[bone.name] = matrix;
    }
    return world;
}

/// A planted point keeps its place: every second frame its bone turns about its joint so that the point
/// lies where it does in the rest pose, in the direction of that place (a leg keeps its length, so a foot
/// under hips that sink or rise a little lifts or sinks as little). Its place, scale, shear, opacity and
/// display are kept; a `z` is not.
void applyPlants(const Rig& rig, std::vector<Movement>& movements) {
    constexpr double kDeg = 180 / 3.14159265358979323846;
    Movement still;
    for (const auto& plant : rig.plants) {
        Movement* m = movementNamed(movements, plant.movement, plant.at);
        const BoneSource* bone = findBone(rig, plant.bone);
        if (!bone)
            throw SourceError(plant.at.file, plant.at.line, "no bone '" + plant.bone + "' to plant");
        double tx = plant.x, ty = plant.y;
        cairo_matrix_t rest = worldAt(rig, still, 0).at(bone->name);
        cairo_matrix_transform_point(&rest, &tx, &ty);
        auto track = std::find_if(m->bones.begin(), m->bones.end(),
                                  [&](const auto& t) { return t.first == bone->name; });
        const std::vector<Key>* old = track == m->bones.end() ? nullptr : &track->second;
        std::vector<Key> keys;
        for (int frame = 0;; frame = std::min(frame + 2, m->duration)) {
            Pose p = sample(*bone, old, frame);
            double x = tx, y = ty;
            if (!bone->parent.empty()) {
                cairo_matrix_t parent = worldAt(rig, *m, frame).at(bone->parent);
                if (cairo_matrix_invert(&parent) == CAIRO_STATUS_SUCCESS)
                    cairo_matrix_transform_point(&parent, &x, &y);
            }
            // Turning clockwise by r takes the point's own direction a to a - r.
            double own = std::atan2(plant.y * p.scaleY, plant.x * p.scaleX) * kDeg;
            double turn = own - std::atan2(y - p.y, x - p.x) * kDeg;
            turn += 360 * std::round((p.rotation - turn) / 360);
            Key key{frame, {}, "linear"};
            key.values = {{"x", p.x - bone->rest.x},
                          {"y", p.y - bone->rest.y},
                          {"rot", turn - bone->rest.rotation},
                          {"sx", p.scaleX / bone->rest.scaleX},
                          {"sy", p.scaleY / bone->rest.scaleY},
                          {"skx", p.skewX - bone->rest.skewX},
                          {"sky", p.skewY - bone->rest.skewY},
                          {"alpha", p.opacity},
                          {"show", p.display}};
            keys.push_back(key);
            if (frame == m->duration)
                break;
        }
        if (track == m->bones.end())
            m->bones.emplace_back(bone->name, std::move(keys));
        else
            track->second = std::move(keys);
    }
}

/// A reaching hand holds its point: every frame the arm (the hand's bone and its parent, the upper arm)
/// turns at the shoulder and the elbow so that the hand's point lies on the target's point, the elbow
/// bending to the side it bends to in the movement as written. Out of reach the arm points at the target.
/// Places, scales, shears, opacities, displays and drawing orders are kept.
void applyReaches(const Rig& rig, std::vector<Movement>& movements) {
    constexpr double kDeg = 180 / 3.14159265358979323846;
    for (const auto& reach : rig.reaches) {
        Movement* m = movementNamed(movements, reach.movement, reach.at);
        const BoneSource* fore = findBone(rig, reach.fore);
        if (!fore)
            throw SourceError(reach.at.file, reach.at.line, "no bone '" + reach.fore + "' to reach with");
        const BoneSource* upper = fore->parent.empty() ? nullptr : findBone(rig, fore->parent);
        if (!upper)
            throw SourceError(reach.at.file, reach.at.line, "the hand '" + reach.fore + "' has no upper arm");
        if (!findBone(rig, reach.target))
            throw SourceError(reach.at.file, reach.at.line, "no bone '" + reach.target + "' to reach for");
        auto trackOf = [&](const BoneSource& bone) -> std::vector<Key>* {
            for (auto& [name, keys] : m->bones)
                if (name == bone.name)
                    return &keys;
            return nullptr;
        };
        auto writtenOf = [&](const BoneSource& bone) {
            const std::vector<Key>* track = trackOf(bone);
            return track ? *track : std::vector<Key>{};
        };
        const std::vector<Key> upperOld = writtenOf(*upper);
        const std::vector<Key> foreOld = writtenOf(*fore);
        auto keyOf = [](const BoneSource& bone, const Pose& p, int frame, double rotation) {
            Key key{frame, {}, "linear"};
            key.values = {{"x", p.x - bone.rest.x},
                          {"y", p.y - bone.rest.y},
                          {"rot", rotation - bone.rest.rotation},
                          {"sx", p.scaleX / bone.rest.scaleX},
                          {"sy", p.scaleY / bone.rest.scaleY},
                          {"skx", p.skewX - bone.rest.skewX},
                          {"sky", p.skewY - bone.rest.skewY},
                          {"alpha", p.opacity},
                          {"show", p.display}};
            return key;
        };
        // A drawing order written in the arm's track holds from its keyframe to the next, as it would have.
        auto keepOrder = [](const std::vector<Key>& written, int frame, Key& key) {
            const Key* from = nullptr;
            for (const Key& k : written)
                if (k.frame <= frame)
                    from = &k;
            if (from && from->values.count("z"))
                key.values["z"] = from->values.at("z");
        };
        std::vector<Key> upperKeys, foreKeys;
        for (int frame = 0; frame <= m->duration; ++frame) {
            std::map<std::string, cairo_matrix_t> world = worldAt(rig, *m, frame);
            Pose pu = sample(*upper, upperOld.empty() ? nullptr : &upperOld, frame);
            Pose pf = sample(*fore, foreOld.empty() ? nullptr : &foreOld, frame);
            // The target's point and the elbow as written, in the space of the upper arm's parent.
            double tx = reach.x, ty = reach.y;
            cairo_matrix_transform_point(&world.at(reach.target), &tx, &ty);
            double ex = 0, ey = 0;
            cairo_matrix_transform_point(&world.at(fore->name), &ex, &ey);
            if (!upper->parent.empty()) {
                cairo_matrix_t parent = world.at(upper->parent);
                if (cairo_matrix_invert(&parent) == CAIRO_STATUS_SUCCESS) {
                    cairo_matrix_transform_point(&parent, &tx, &ty);
                    cairo_matrix_transform_point(&parent, &ex, &ey);
                }
            }
            const double l1 = std::hypot(pf.x * pu.scaleX, pf.y * pu.scaleY);
            const double l2 = std::hypot(reach.hx * pf.scaleX * pu.scaleX, reach.hy * pf.scaleY * pu.scaleY);
            double dx = tx - pu.x, dy = ty - pu.y;
            double d = std::hypot(dx, dy);
            const double towards = std::atan2(dy, dx);
            d = std::clamp(d, std::abs(l1 - l2) + 1e-6, l1 + l2 - 1e-6);
            const double bend = std::acos(std::clamp((l1 * l1 + d * d - l2 * l2) / (2 * l1 * d), -1.0, 1.0));
            // The elbow bends to the side of the line from shoulder to target where the written one lies.
            const double side = (dx * (ey - pu.y) - dy * (ex - pu.x)) >= 0 ? 1 : -1;
            const double elbow = towards + side * bend;
            const double elbowX = pu.x + l1 * std::cos(elbow), elbowY = pu.y + l1 * std::sin(elbow);
            const double handX = pu.x + d * std::cos(towards), handY = pu.y + d * std::sin(towards);
            // Turning clockwise by r takes a bone's own direction a to a - r.
            double upperTurn = std::atan2(pf.y * pu.scaleY, pf.x * pu.scaleX) * kDeg - elbow * kDeg;
            upperTurn += 360 * std::round((pu.rotation - upperTurn) / 360);
            const double handIn = std::atan2(handY - elbowY, handX - elbowX) * kDeg + upperTurn;
            double foreTurn = std::atan2(reach.hy * pf.scaleY, reach.hx * pf.scaleX) * kDeg - handIn;
            foreTurn += 360 * std::round((pf.rotation - foreTurn) / 360);
            upperKeys.push_back(keyOf(*upper, pu, frame, upperTurn));
            foreKeys.push_back(keyOf(*fore, pf, frame, foreTurn));
            keepOrder(upperOld, frame, upperKeys.back());
            keepOrder(foreOld, frame, foreKeys.back());
        }
        for (auto [bone, keys] : {std::pair{upper, &upperKeys}, std::pair{fore, &foreKeys}}) {
            if (std::vector<Key>* track = trackOf(*bone))
                *track = std::move(*keys);
            else
                m->bones.emplace_back(bone->name, std::move(*keys));
        }
    }
}

/// One row per movement, eight poses evenly over its length at half size on a ground line, with a red tick
/// where each event falls. Below them the attacks pose by pose, to judge joints and feet: sixteen poses
/// over each and one at every event (on a red ground line), a tick at the rig's origin (feet planted on it
/// do not slide) and the frame number in bars of tens and units under each.
void writeStrips(const Rig& rig, const std::vector<Movement>& movements,
                 const std::map<std::string, std::shared_ptr<cairo_surface_t>>& pictures,
                 const fs::path& path) {
    std::vector<const Movement*> attacks;
    size_t widest = kStripPoses;
    for (const auto& m : movements)
        if (m.name == "normal_attack" || m.name == "skill_attack") {
            attacks.push_back(&m);
            widest = std::max(widest, stripPoses(m, kAttackPoses, true).size());
        }
    Surface strip = makeSurface(static_cast<int>(widest) * kCellW,
                                static_cast<int>(movements.size() + attacks.size()) * kCellH);
    auto cr = makeContext(strip);
    setColour(cr.get(), kPaper);
    cairo_paint(cr.get());
    for (size_t row = 0; row < movements.size(); ++row)
        drawMovementRow(cr.get(), rig, movements[row], static_cast<double>(row) * kCellH, pictures);
    for (size_t a = 0; a < attacks.size(); ++a)
        drawAttackRow(cr.get(), rig, *attacks[a], static_cast<double>(movements.size() + a) * kCellH,
                      pictures);
    // A drawing that went wrong must fail the bake, not leave an empty or half-drawn strip behind.
    cairo_status_t status = cairo_status(cr.get());
    std::string png = status == CAIRO_STATUS_SUCCESS ? encodeImage(strip, path) : "";
    if (png.empty())
        throw std::runtime_error("rig '" + rig.name + "': its movement strip could not be drawn (" +
                                 cairo_status_to_string(status) + ")");
    writeFile(path, png);
}

}  // namespace bake::rig
