#pragma once

#include "engine/core/Ref.h"

namespace eng {
class Node;
}  // namespace eng

/// What a screen that opens a pop-up dialog answers to. The screen mixes it in as a further base class,
/// passes itself as the owner to `Util::showPopDialog`, and hears once, by touch or back key, how the
/// dialog was answered. A screen that opens several kinds of dialog keeps its own selector, sets it
/// before opening and reads it in `createPopDialogContent`.
class PopDialogParent {
  public:
    /// The content of the dialog being opened, held for the dialog until it is its child (as
    /// `PopDialogContentFactory::createContent` returns it), or null for a dialog with only its frame,
    /// title and buttons. The node's tag is its content kind.
    virtual eng::Ref<eng::Node> createPopDialogContent() = 0;
    /// The player pressed OK. Runs before the dialog hides, so a dialog opened here lies above it.
    virtual void popDialogOkButtonClicked() = 0;
    /// The player pressed Cancel or the back key (also on a dialog without a Cancel button).
    virtual void popDialogCancelButtonClicked() {}

  protected:
    // Not deleted through this interface: screens are nodes, freed by their parents.
    ~PopDialogParent() = default;
};
