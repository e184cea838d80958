#pragma once
// TextLabel shows a line or block of text in its colour. With rich text on,
// tags such as <b>..</b> or <color=#ff0000>..</color> style parts of it;
// PlainText() strips them.

#include <string>

#include "engine/ui/graphic.h"

namespace engine {

enum class TextAlignment { UpperLeft, UpperCentre, UpperRight, MiddleLeft, MiddleCentre, MiddleRight, LowerLeft, LowerCentre, LowerRight };

class TextLabel : public Graphic {
public:
    const std::string& Text() const { return m_text; }
    void SetText(std::string text) {
        m_text = std::move(text);
        SetVerticesDirty();
    }
    int FontSize() const { return m_fontSize; }
    void SetFontSize(int size) { m_fontSize = size > 0 ? size : 1; SetVerticesDirty(); }
    bool RichText() const { return m_richText; }
    void SetRichText(bool on) { m_richText = on; SetVerticesDirty(); }
    TextAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TextAlignment a) { m_alignment = a; SetVerticesDirty(); }

    // The text as read, rich-text tags removed when rich text is on.
    std::string PlainText() const;

    void Reflect(Fields& fields) override;

private:
    std::string m_text;
    int m_fontSize = 36;
    bool m_richText = true;
    TextAlignment m_alignment = TextAlignment::MiddleCentre;
};

}  // namespace engine
