#include "ui/common/ResourceDlgLayer.h"

ResourceDlgLayer* ResourceDlgLayer::create() {
    return eng::create<ResourceDlgLayer>();
}
