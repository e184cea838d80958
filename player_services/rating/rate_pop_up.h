#pragma once
// The rating module without a store review: the scene's rating template
// and the rating pop-up's fields, with no behaviour (the facade's rating
// call does nothing).

#include <vector>

#include "core_framework/ui/pop_up_base.h"
#include "engine/content/resource_ref.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace BRRating {

class RatingInterface : public engine::Component {
public:
    void Reflect(engine::Fields& f) override;
    engine::ResourceRef<engine::Template> m_ratePopUp;
};

class RatePopUp : public BRCore::UI::PopUpBase {
public:
    void Reflect(engine::Fields& f) override;
    std::vector<engine::Ref<engine::SceneObject>> m_stars;
    engine::Ref<engine::SceneObject> m_title;
    engine::Ref<engine::SceneObject> m_content;
    engine::Ref<engine::SceneObject> m_buttonText;
    engine::Ref<engine::SceneObject> m_button;
    engine::Ref<engine::SceneObject> m_closeButton;
    engine::Ref<engine::SceneObject> m_lockInputLayer;
    int m_rating = 0;
    bool m_rated = false;
    bool m_leftFeedback = false;
};

}  // namespace BRRating
