/*
 * Checks the scene node tree: draw order, child lookup and removal, transforms, bounding boxes,
 * cascading of opacity and colour, and refused additions. Most tests build a small tree by hand
 * and compare what the nodes report with numbers worked out on paper. The draw order test instead
 * visits the tree with its own renderer, and nodes that write their names to the shared journal
 * leave the order behind. The fixture empties that journal around each test, so entries do not
 * carry over.
 */
#include "Support.h"

#include <functional>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"

namespace {

using eng::Node;
using eng::Rect;
using eng::Ref;
using eng::Vec2;
using scenetest::journal;
using scenetest::note;
using Strings = std::vector<std::string>;

class NodeTest : public scenetest::SceneTest {};

/// Notes its name when drawn.
class Drawn : public Node {
  public:
    static Drawn* create(const std::string& name) {
        auto* node = eng::create<Drawn>();
        node->setName(name);
        return node;
    }
    // Reached through `visit`, so a node skipped as invisible shows up only as a name absent from
    // the journal.
    void draw(eng::Renderer&, const glm::mat4&, std::uint32_t) override { note(getName()); }
};

// The transforms use floating-point sines and cosines, so a quarter turn leaves tiny remainders
// where the exact answer is 0; equality would fail on them.
void expectNear(Vec2 actual, Vec2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

TEST_F(NodeTest, DrawsNegativeZBehindParentEqualZInOrderOfAddition) {
    Ref<Drawn> root = Drawn::create("root");
    root->addChild(Drawn::create("a"), 1);
    root->addChild(Drawn::create("b"), 0);
    root->addChild(Drawn::create("c"), 1);
    root->addChild(Drawn::create("behind"), -1);
    auto* deep = Drawn::create("deep");
    // The distance from the lowest int to a sibling's 1 does not fit in an int, so this order
    // holds only if z values are compared, not subtracted.
    root->addChild(deep, std::numeric_limits<int>::min());
    auto* hidden = Drawn::create("hidden");
    hidden->addChild(Drawn::create("hiddenChild"));
    // Hiding a node hides its subtree: neither `hidden` nor `hiddenChild` may reach the journal.
    hidden->setVisible(false);
    root->addChild(hidden, 0);
    eng::Renderer renderer;
    root->visit(renderer, glm::mat4(1.0f), 0);
    EXPECT_EQ(journal(), (Strings{"deep", "behind", "root", "b", "a", "c"}));

    journal().clear();
    // Changing z after a visit must sort the children again: `a` goes from 1 to -2 and so moves
    // behind the parent, while `deep` goes from first to last.
    root->getChildByName("a")->setLocalZOrder(-2);
    deep->setLocalZOrder(std::numeric_limits<int>::max());
    root->visit(renderer, glm::mat4(1.0f), 0);
    EXPECT_EQ(journal(), (Strings{"a", "behind", "root", "b", "c", "deep"}));
}

TEST_F(NodeTest, TagsRepeatLookUpAndRemovalTakeTheFirstDirectChildNamesSearchTheTree) {
    Ref<Node> root = Node::create();
    auto* first = Node::create();
    auto* second = Node::create();
    root->addChild(first, 0, 7);
    root->addChild(second, 0, 7);
    auto* nested = Node::create();
    nested->setName("target");
    auto* branch = Node::create();
    branch->addChild(nested);
    root->addChild(branch);
    auto* later = Node::create();
    // A string as third argument names the child, where an int tags it.
    root->addChild(later, 0, "target");

    EXPECT_EQ(root->getChildByTag(7), first);
    EXPECT_EQ(root->getChildByTag(8), nullptr);
    EXPECT_EQ(root->getChildByName("target"), nested);  // depth first: the branch comes before `later`
    EXPECT_EQ(branch->getChildByTag(7), nullptr);
    root->removeChildByTag(7);
    EXPECT_EQ(root->getChildByTag(7), second);
    // Removing what does not exist leaves the tree alone: `second`, `branch` and `later` remain,
    // which makes the count of 3.
    root->removeChildByTag(99);
    root->removeChildByName("nobody");
    EXPECT_EQ(root->getChildrenCount(), 3u);
}

// One row of the transform table: `set` configures a fresh node of 100 x 50, and the point
// `local`, measured from its lower left corner, must land on `parent` in the parent's space.
struct TransformCase {
    std::string what;
    std::function<void(Node&)> set;
    Vec2 local;
    Vec2 parent;
};

TEST_F(NodeTest, NodeToParentTransformFollowsAnchorRotationSkewAndScale) {
    const TransformCase cases[] = {
        {"plain node anchors at its corner", [](Node& n) { n.setPosition(10, 20); }, {0, 0}, {10, 20}},
        {"centred anchor",
         [](Node& n) {
             // The anchor is a fraction of the size: half of 100 x 50 is (50, 25), and that point
             // lands on the position.
             n.setAnchorPoint({0.5f, 0.5f}), n.setPosition(10, 20);
         },
         {50, 25},
         {10, 20}},
        {"anchor outside 0..1",
         [](Node& n) {
             // Fractions are not clamped: 2 x 100 and -1 x 50 give (200, -50), which lies on the
             // default position.
             n.setAnchorPoint({2, -1});
         },
         {200, -50},
         {0, 0}},
        {"ignored anchor places the corner, scales about the anchor",
         [](Node& n) {
             // The corner goes to (10, 20), which puts the anchor at (60, 45). Scaling about the
             // anchor leaves that point where it is, whatever the factor.
             n.setAnchorPoint({0.5f, 0.5f}), n.setIgnoreAnchorPointForPosition(true), n.setScale(2);
             n.setPosition(10, 20);
         },
         {50, 25},
         {60, 45}},
        {"rotation is clockwise", [](Node& n) { n.setRotation(90); }, {1, 0}, {0, -1}},
        {"rotation is not wrapped", [](Node& n) { n.setRotation(450); }, {1, 0}, {0, -1}},
        {"y rotation skew of 180 mirrors", [](Node& n) { n.setRotationSkewY(180); }, {10, 5}, {-10, 5}},
        {"turn about the vertical axis shows the back, mirrored",
         [](Node& n) { n.setVerticalRotation(180); },
         {10, 5},
         {-10, 5}},
        {"vertical turn is about the anchor",
         [](Node& n) {
             // The anchor (50, 0) sits at x 100. The corner is 50 to its left, and half a turn
             // carries it 50 to the right, to 150.
             n.setAnchorPoint({0.5f, 0}), n.setPosition(100, 0), n.setVerticalRotation(180);
         },
         {0, 0},
         {150, 0}},
        {"x skew shears along x", [](Node& n) { n.setSkewX(45); }, {0, 10}, {10, 10}},
        {"scale x and y", [](Node& n) { n.setScale(2, 3); }, {1, 1}, {2, 3}},
    };
    for (const auto& c : cases) {
        Ref<Node> node = Node::create();
        node->setContentSize({100, 50});
        c.set(*node);
        // The fourth component of 1 makes the translation count.
        glm::vec4 p = node->getNodeToParentTransform() * glm::vec4(c.local.x, c.local.y, 0, 1);
        expectNear({p.x, p.y}, c.parent, c.what);
    }
}

TEST_F(NodeTest, WorldAndNodeSpaceConvertBothWaysWithAnchorVariants) {
    Ref<Node> root = Node::create();
    root->setPosition(100, 50);
    root->setScale(2);
    auto* child = Node::create();
    child->setContentSize({40, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(10, 10);
    child->setRotation(30);
    root->addChild(child);

    // With the child turned by 30 degrees inside a scaled parent, the round trip succeeds only if
    // the inverse undoes both nodes.
    Vec2 world = child->convertToWorldSpace({3, 7});
    expectNear(child->convertToNodeSpace(world), {3, 7}, "round trip");
    // The AR variants measure from the anchor. It sits at (10, 10) in the root, so in world space
    // at 100 + 2 x 10 and 50 + 2 x 10. From the corner the same point is half of 40 x 20, or (20,
    // 10).
    expectNear(child->convertToWorldSpaceAR({0, 0}), {120, 70}, "anchor in world");
    expectNear(child->convertToNodeSpaceAR({120, 70}), {0, 0}, "world to anchor");
    expectNear(child->convertToNodeSpace({120, 70}), {20, 10}, "world to corner space");
    EXPECT_EQ(child->getRotationSkewY(), 30);
}

TEST_F(NodeTest, BoundingBoxIsTheBoxAroundTheTurnedContentInParentSpace) {
    Ref<Node> node = Node::create();
    node->setContentSize({40, 20});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(100, 100);
    EXPECT_EQ(node->getBoundingBox(), (Rect{80, 90, 40, 20}));
    node->setRotation(90);
    // A quarter turn swaps the sides to 20 x 40 around the same centre, so the origin becomes 100
    // - 10 and 100 - 20.
    Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.origin.x, 90, 1e-3);
    EXPECT_NEAR(box.origin.y, 80, 1e-3);
    EXPECT_NEAR(box.size.width, 20, 1e-3);
    EXPECT_NEAR(box.size.height, 40, 1e-3);
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenSwitchedOn) {
    Ref<Node> parent = Node::create();
    auto* child = Node::create();
    child->setOpacity(128);
    parent->addChild(child);
    parent->setOpacity(0);
    parent->setColor({255, 0, 0});
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getDisplayedColor(), eng::Color3B::WHITE);

    // Switching the cascade on takes effect at once for children already attached, without setting
    // the values again.
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 0);
    EXPECT_EQ(child->getDisplayedColor(), (eng::Color3B{255, 0, 0}));
    parent->setOpacity(255);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    EXPECT_EQ(child->getOpacity(), 128);

    auto* grandchild = Node::create();
    child->addChild(grandchild);  // the child does not cascade: the grandchild keeps its own
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 255);
    child->setCascadeOpacityEnabled(true);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 128);

    parent->setCascadeColorEnabled(false);
    EXPECT_EQ(child->getDisplayedColor(), eng::Color3B::WHITE);
    // Opacities multiply as fractions of 255: 128 x 102 / 255 is 51.2, stored as 51. The
    // grandchild's own 255 passes that on unchanged.
    parent->setOpacity(102);
    EXPECT_EQ(child->getDisplayedOpacity(), 51);
    EXPECT_EQ(grandchild->getDisplayedOpacity(), 51);
    // Holds the child across its removal, since the parent gives up its reference there.
    Ref<Node> keep(child);
    child->removeFromParent();
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
}

TEST_F(NodeTest, AddingANodeThatHasAParentOrItselfIsRefused) {
    Ref<Node> a = Node::create();
    Ref<Node> b = Node::create();
    auto* child = Node::create();
    a->addChild(child);
    // Refusal leaves the first parent in place: the child is not moved, and the later
    // self-addition must not raise the count of `a` above 1.
    b->addChild(child);
    a->addChild(a);
    EXPECT_EQ(child->getParent(), a.get());
    EXPECT_EQ(b->getChildrenCount(), 0u);
    EXPECT_EQ(a->getChildrenCount(), 1u);
}

}  // namespace
