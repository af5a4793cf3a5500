/*
 * Builds live widgets from layout descriptions. `widgetFromFile` loads the text and passes it to
 * `widgetFromText`, which parses it, loads the atlases it lists and only then builds the tree;
 * `build` starts from a ready description and skips those steps. For each description `buildTree`
 * has `makeWidget` create the widget and set its class's own settings, lets `applyCommon` add the
 * shared ones, and then adds the children. A missing, empty or malformed file is reported and
 * gives null.
 */
#include "engine/ui/LayoutReader.h"

#include "engine/core/Diagnostics.h"
#include "engine/io/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/TextField.h"

namespace eng::ui {

namespace {

// An image with no source also gives false, so callers test `empty()` first.
bool fromFrame(const ImageRef& image) {
    return image.source == ImageRef::Source::Frame;
}

// Serves plain panels and scroll views alike, through the shared base class.
void applyPanel(Layout& panel, const WidgetDesc& d) {
    // Setting a colour switches the solid background on, so without one in the description neither
    // setter is called and the opacity is ignored.
    if (d.backgroundColor) {
        panel.setBackGroundColor(*d.backgroundColor);
        panel.setBackGroundColorOpacity(d.backgroundOpacity);
    }
    panel.setBackGroundImageScale9Enabled(d.scale9);
    panel.setBackGroundImageCapInsets(d.capInsets);
    if (!d.image.empty())
        panel.setBackGroundImage(d.image.name, fromFrame(d.image));
    // Set either way, overriding the widget's own default. The file reader turns it on for scroll
    // views, but a `WidgetDesc` filled in by code starts with it off.
    panel.setClippingEnabled(d.clipping);
}

Widget* makePanel(const WidgetDesc& d) {
    Layout* panel = Layout::create();
    applyPanel(*panel, d);
    return panel;
}

// The inner container is not sized here; `applyCommon` does that once the view has its own size.
Widget* makeScrollView(const WidgetDesc& d) {
    ScrollView* view = ScrollView::create();
    applyPanel(*view, d);
    view->setDirection(d.direction);
    view->setBounceEnabled(d.bounce);
    view->setInertiaScrollEnabled(d.inertia);
    view->setScrollBarEnabled(d.scrollBar);
    return view;
}

Widget* makeButton(const WidgetDesc& d) {
    Button* button = Button::create();
    button->setScale9Enabled(d.scale9);
    button->setCapInsets(d.capInsets);
    if (!d.image.empty())
        button->loadTextureNormal(d.image.name, fromFrame(d.image));
    if (!d.pressed.empty())
        button->loadTexturePressed(d.pressed.name, fromFrame(d.pressed));
    if (!d.disabled.empty())
        button->loadTextureDisabled(d.disabled.name, fromFrame(d.disabled));
    // Without a title the font settings are not applied either.
    if (!d.text.text.empty()) {
        button->setTitleFontName(d.text.font);
        button->setTitleFontSize(d.text.fontSize);
        button->setTitleColor(d.text.color);
        button->setTitleText(d.text.text);
    }
    return button;
}

Widget* makeImage(const WidgetDesc& d) {
    ImageView* image = ImageView::create();
    image->setScale9Enabled(d.scale9);
    image->setCapInsets(d.capInsets);
    if (!d.image.empty())
        image->loadTexture(d.image.name, fromFrame(d.image));
    return image;
}

/// The font members that text widgets and text fields share.
template <class TextWidget>
void applyFont(TextWidget& widget, const TextDesc& t) {
    // Works for any widget type with these four setters; here `Text` and `TextField`.
    widget.setFontName(t.font);
    widget.setFontSize(t.fontSize);
    widget.setTextColor(Color4B(t.color));
    widget.setTextHorizontalAlignment(t.hAlign);
}

/// After the text is set: a file's area fixes the size or the wrap width.
template <class TextWidget>
void applyTextArea(TextWidget& widget, const TextDesc& t) {
    // One positive side is enough, so [200, 0] is passed on. Only a zero area leaves the text to
    // size itself.
    if (t.area.width > 0 || t.area.height > 0)
        widget.setTextAreaSize(t.area);
}

Widget* makeLabel(const WidgetDesc& d) {
    const TextDesc& t = d.text;
    Text* text = Text::create();
    applyFont(*text, t);
    text->setTextVerticalAlignment(t.vAlign);
    // An outline of size 0 in the file counts as none, even though a colour is filled in for it.
    if (t.outlineColor && t.outlineSize > 0)
        text->enableOutline(*t.outlineColor, t.outlineSize);
    text->setString(t.text);
    applyTextArea(*text, t);
    return text;
}

Widget* makeAtlasLabel(const WidgetDesc& d) {
    TextAtlas* atlas = TextAtlas::create();
    atlas->setSpacing(d.spacing);
    atlas->setProperty(d.text.text, d.charMap, d.itemSize.width, d.itemSize.height, d.startChar);
    return atlas;
}

Widget* makeTextField(const WidgetDesc& d) {
    const TextDesc& t = d.text;
    TextField* field = TextField::create();
    applyFont(*field, t);
    field->setPlaceHolder(d.placeholder);
    // The limit is switched on only for a positive length, as 0 means unlimited. Limit and
    // password mode are both set before the text goes in.
    if (d.maxLength > 0) {
        field->setMaxLengthEnabled(true);
        field->setMaxLength(d.maxLength);
    }
    field->setPasswordEnabled(d.password);
    field->setString(t.text);
    applyTextArea(*field, t);
    return field;
}

Widget* makeLoadingBar(const WidgetDesc& d) {
    LoadingBar* bar = LoadingBar::create();
    bar->setScale9Enabled(d.scale9);
    bar->setCapInsets(d.capInsets);
    bar->setDirection(d.barDirection);
    if (!d.image.empty())
        bar->loadTexture(d.image.name, fromFrame(d.image));
    bar->setPercent(d.percent);
    return bar;
}

// Each class has a case, so null comes only from a value outside the enum; `buildTree` then leaves
// out that widget together with its children.
Widget* makeWidget(const WidgetDesc& d) {
    switch (d.kind) {
        case WidgetClass::Widget:
            return Widget::create();
        case WidgetClass::Panel:
            return makePanel(d);
        case WidgetClass::ScrollView:
            return makeScrollView(d);
        case WidgetClass::Button:
            return makeButton(d);
        case WidgetClass::ImageView:
            return makeImage(d);
        case WidgetClass::Label:
            return makeLabel(d);
        case WidgetClass::AtlasLabel:
            return makeAtlasLabel(d);
        case WidgetClass::TextField:
            return makeTextField(d);
        case WidgetClass::LoadingBar:
            return makeLoadingBar(d);
    }
    return nullptr;
}

/// What every widget has: name, geometry, looks and touch switch.
void applyCommon(Widget& w, const WidgetDesc& d) {
    w.setName(d.name);
    w.setTag(d.tag);
    // Optional members are applied only when present. Without a size, the widget keeps the one its
    // image or text gave it, which is why this runs after `makeWidget`.
    if (d.anchor)
        w.setAnchorPoint(*d.anchor);
    if (d.size)
        w.setContentSize(*d.size);
    // Follows the content size on purpose of order: the view's own size is in place first. An
    // absent inner size is passed as zero.
    if (auto* view = dynamic_cast<ScrollView*>(&w))
        view->setInnerContainerSize(d.innerSize.value_or(Size{}));
    w.setPosition(d.position);
    w.setScale(d.scale.x, d.scale.y);
    w.setRotation(d.rotation);
    // Flips are only ever switched on; a false value makes no call.
    if (d.flipX)
        w.setFlippedX(true);
    if (d.flipY)
        w.setFlippedY(true);
    w.setVisible(d.visible);
    w.setLocalZOrder(d.z);
    w.setOpacity(d.opacity);
    w.setColor(d.color);
    if (d.cascadeColor)
        w.setCascadeColorEnabled(*d.cascadeColor);
    if (d.cascadeOpacity)
        w.setCascadeOpacityEnabled(*d.cascadeOpacity);
    if (d.touchEnabled)
        w.setTouchEnabled(*d.touchEnabled);
}

// `root` is true only for the top widget of a parsed file and is passed as false to the children,
// so they keep their class's touch default. A child that cannot be made is skipped and its
// siblings are still built.
Widget* buildTree(const WidgetDesc& d, bool root) {
    Widget* widget = makeWidget(d);
    if (!widget)
        return nullptr;
    applyCommon(*widget, d);
    // A layout's root is a frame for the screen: it takes no touches unless the file says so.
    if (root && !d.touchEnabled)
        widget->setTouchEnabled(false);
    // A scroll view puts them in its inner container.
    for (const WidgetDesc& childDesc : d.children)
        if (Widget* child = buildTree(childDesc, false))
            widget->addChild(child, childDesc.z);
    return widget;
}

}  // namespace

// Passes false for `root`, so the top widget keeps its class's touch default. No atlas is loaded
// here: frames named in the description must already be available.
Widget* LayoutReader::build(const WidgetDesc& desc) {
    return buildTree(desc, false);
}

// `name` identifies the layout in error reports and is stored on the root; nothing is opened by it
// here.
Widget* LayoutReader::widgetFromText(std::string_view text, std::string_view name) {
    std::string error;
    auto layout = parseLayout(text, error);
    if (!layout) {
        reportBadAsset(AssetKind::Layout, name, error);
        return nullptr;
    }
    // Each build loads what it needs again: the atlas may go while no screen of it is open.
    for (const std::string& atlas : layout->atlases)
        SpriteFrameCache::getInstance().addReloadableSpriteFrames(atlas);
    // Has to follow the atlas loading, since images may name frames from those atlases.
    Widget* root = buildTree(layout->root, true);
    if (root)
        root->setLayoutFile(std::string(name));
    return root;
}

Widget* LayoutReader::widgetFromFile(std::string_view path) {
    FileUtils& files = FileUtils::getInstance();
    if (!files.isFileExist(path)) {
        reportBadAsset(AssetKind::Layout, path, "no such file");
        return nullptr;
    }
    // An empty text stands for both an empty file and a failed read, so the two share one message.
    std::string text = files.getStringFromFile(path);
    if (text.empty()) {
        reportBadAsset(AssetKind::Layout, path, "the file is empty or cannot be read");
        return nullptr;
    }
    return widgetFromText(text, path);
}

}  // namespace eng::ui
