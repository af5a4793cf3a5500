/*
 * Supplies the style with the countdown; the shared bar does the rest.
 */
#include "ui/common/ResourceShowLayer.h"

#include "ui/common/ResourceBarStyles.h"

ResourceShowLayer* ResourceShowLayer::create() {
    return eng::create<ResourceShowLayer>();
}

ResourceShowLayer::ResourceShowLayer() : ResourceBarLayer(RESOURCE_SHOW_LAYER_STYLE) {}
