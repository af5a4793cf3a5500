#include "ui/common/ResourceShowLayer.h"

ResourceShowLayer* ResourceShowLayer::create() {
    return eng::create<ResourceShowLayer>();
}
