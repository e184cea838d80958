/*
 * Binds the fields of both rating components to names; RatePopUp calls the base Reflect first, so
 * the inherited fields are handled too.
 */
#include "player_services/rating/rate_pop_up.h"

#include "engine/content/fields.h"

namespace BRRating {

void RatingInterface::Reflect(engine::Fields& f) { f("m_ratePopUp", m_ratePopUp); }

void RatePopUp::Reflect(engine::Fields& f) {
    PopUpBase::Reflect(f);
    f("m_stars", m_stars);
    f("m_title", m_title);
    f("m_content", m_content);
    f("m_buttonText", m_buttonText);
    f("m_button", m_button);
    f("m_closeButton", m_closeButton);
    f("m_lockInputLayer", m_lockInputLayer);
}

}  // namespace BRRating
