#include "KeyCodes.h"
#include "TForm1.h"
#include "TimeText.h"

#include <string>

// Departure and arrival are typed as digits only: the separators of
// "hh:mm:ss.mmm" are put in as the digits come, a tens digit of minutes or
// seconds above 5 is taken out again, the twelfth character completes the
// entry and a thirteenth moves on to the other input field.

namespace {

constexpr std::size_t completeLength = 12;

} // namespace

void TForm1::EditDepartKeyUp(std::uint16_t &Key)
{
    timeFieldKeyUp(Field::EditDepart, Key);
}

void TForm1::EditArriveeKeyUp(std::uint16_t &Key)
{
    timeFieldKeyUp(Field::EditArrivee, Key);
}

void TForm1::timeFieldKeyUp(Field own, std::uint16_t key)
{
    const CalcMode mode = state.ModeCalcul;
    const Field computed = computedField(mode);
    const bool ownIsInput = own != computed;
    const Field other = otherInput(mode, own);

    std::string text = m_controls.text(own);
    const std::size_t length = text.size();

    if (key == vk::Return && ownIsInput) {
        m_controls.setFocus(other);
        return;
    }
    const std::optional<int> digit = vk::digitOf(key);

    const auto rewrite = [&](std::string newText) {
        m_controls.setText(own, newText);
        m_controls.setSelStart(own, static_cast<int>(newText.size()));
    };

    switch (length) {
    case 1:
        state.valueOf(own) = 0;
        if (ownIsInput)
            m_controls.setText(computed, std::string());
        break;
    case 3:
    case 6:
        // Keys that delete or type the separator by hand leave the text
        // alone, and so does any key without a digit (a Shift released
        // after the digit key, an arrow, Tab arriving in the field).
        if (key == vk::Back || key == vk::Colon || !digit)
            break;
        text.resize(length - 1);
        if (*digit <= 5)
            text += ':' + std::to_string(*digit);
        rewrite(text);
        break;
    case 9:
        if (key == vk::Back || key == vk::Decimal || key == vk::Period || !digit)
            break;
        text.resize(length - 1);
        rewrite(text + '.' + std::to_string(*digit));
        break;
    case completeLength: {
        state.valueOf(own) = StrToMs(text);
        if (!ownIsInput)
            break;
        const Milliseconds result = applyRule(state);
        if (isEntered(state.valueOf(other)))
            m_controls.setText(computed, MsToStr(result, mode));
        break;
    }
    case completeLength + 1:
        text.resize(completeLength);
        rewrite(text);
        if (ownIsInput)
            m_controls.setFocus(other);
        break;
    default:
        break;
    }
}
