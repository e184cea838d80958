#pragma once
// Screen: base of every full-screen view kept on the screen stack. Its back
// control and its dark backdrop are bound to OnBackPressed and
// OnBlackClicked; both pop the stack unless a screen says otherwise.

#include "core_framework/utilities/base_behaviour.h"

namespace BRUserInterface {

class Screen : public BRCore::BaseBehaviour {
public:
    virtual void OnBackPressed();
    virtual void OnBlackClicked();
};

}  // namespace BRUserInterface
