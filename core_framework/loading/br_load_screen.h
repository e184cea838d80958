#pragma once
// BRLoadScreen: the loading screen's component. When it starts, its label
// shows the localised "LoadingScreen.Loading".

#include <string_view>

#include "core_framework/facades/brelvo.h"
#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/text_label.h"

namespace BRGameCore {

class BRLoadScreen : public engine::Component {
public:
    static constexpr std::string_view LOADING_KEY = "LoadingScreen.Loading";

    void Reflect(engine::Fields& f) override { f("m_loadingText", m_loadingText); }
    void OnFirstFrame() override {
        if (engine::TextLabel* label = m_loadingText.Get()) label->SetText(Brelvo::GetLocalisedText(std::string(LOADING_KEY)));
    }

private:
    engine::Ref<engine::TextLabel> m_loadingText;
};

}  // namespace BRGameCore
