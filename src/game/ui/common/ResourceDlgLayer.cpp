/*
 * Passes a constant style to the shared bar, which keeps only a reference.
 */
#include "ui/common/ResourceDlgLayer.h"

#include "ui/common/ResourceBarStyles.h"

ResourceDlgLayer* ResourceDlgLayer::create() {
    return eng::create<ResourceDlgLayer>();
}

ResourceDlgLayer::ResourceDlgLayer() : ResourceBarLayer(RESOURCE_DLG_LAYER_STYLE) {}
