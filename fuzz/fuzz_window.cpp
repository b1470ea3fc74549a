// The whole window logic under any sequence of keystrokes, typed and composed
// characters, pastes with and without keys, clicks, caret moves and mode
// changes. Only the net time's reading
// errors may leave a handler, and every check of WindowChecks.h must hold
// after every event.
#include "FuzzCheck.h"
#include "WindowChecks.h"
#include "WindowPlayer.h"

#include <array>
#include <cstdint>
#include <string>

namespace {

class Bytes
{
public:
    Bytes(const std::uint8_t *data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    bool done() const { return m_pos >= m_size; }
    std::uint8_t next() { return m_pos < m_size ? m_data[m_pos++] : 0; }

    std::string take(std::size_t count)
    {
        std::string bytes;
        while (count-- > 0 && !done())
            bytes += static_cast<char>(next());
        return bytes;
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

constexpr std::array<std::uint16_t, 11> editingKeys{
    vk::Left, vk::Right, vk::Up, vk::Down, WindowPlayer::keyHome, WindowPlayer::keyEnd,
    WindowPlayer::keyDelete, WindowPlayer::keyShift, 17 /* Ctrl */, 20 /* Caps Lock */, vk::NumLock};

void playOne(WindowPlayer &player, Bytes &bytes)
{
    switch (bytes.next() % 8) {
    case 0: { // a digit, from the main block or the keypad
        const std::uint8_t b = bytes.next();
        const int digit = b % 10;
        const auto key = static_cast<std::uint16_t>(((b & 0x80) ? vk::Numpad0 : vk::Digit0) + digit);
        player.press(key, static_cast<char>('0' + digit));
        break;
    }
    case 1: { // separators and the keys that type control characters
        switch (bytes.next() % 6) {
        case 0:
            player.press(vk::Period, '.');
            break;
        case 1:
            player.press(vk::Decimal, '.');
            break;
        case 2:
            player.press(vk::Colon, ':');
            break;
        case 3:
            player.press(vk::Back, '\b');
            break;
        case 4:
            player.press(vk::Return, '\r');
            break;
        default:
            player.press(vk::Tab, '\t');
            break;
        }
        break;
    }
    case 2: { // any key code with any character, or none (a key of another layout)
        const auto key = static_cast<std::uint16_t>(bytes.next() | ((bytes.next() & 1) << 8));
        const auto typed = static_cast<char>(bytes.next());
        if (typed == '\0')
            player.press(key, std::nullopt);
        else
            player.press(key, typed, WindowPlayer::utf8Of(typed));
        break;
    }
    case 3:
        player.pressEditingKey(editingKeys[bytes.next() % editingKeys.size()]);
        break;
    case 4: { // a paste of any bytes, or characters composed by an input method
        const std::uint8_t header = bytes.next();
        if ((header & 0xC0) == 0x40) {
            const auto key = static_cast<std::uint16_t>(bytes.next());
            player.compose(key, bytes.take(header % 4 + 1));
        } else {
            player.paste(bytes.take(header % 32), (header & 0x80) != 0);
        }
        break;
    }
    case 5:
        player.click(allFields[bytes.next() % 3]);
        break;
    case 6:
        player.selectItem(bytes.next() % 3);
        break;
    default:
        if (player.focus == WindowPlayer::Focus::Field)
            player.placeCaret(bytes.next());
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    WindowPlayer player;
    fuzzCheck(windowchecks::checkFieldStates(player).empty(), "the first activation left the fields wrong");
    Bytes bytes(data, size);
    while (!bytes.done()) {
        const windowchecks::Snapshot before(player);
        playOne(player, bytes);
        fuzzCheck(!(player.last.hadError && player.last.releasedIn != Field::EditNet),
                  "an error left a handler other than the net field's");
        const std::string problem = windowchecks::checkEvent(player, before);
        fuzzCheck(problem.empty(), problem);
    }
    return 0;
}
