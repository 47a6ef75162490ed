#pragma once
// The player's language: picked from the system on a first start, changed in
// Settings or from the console, and kept in the store.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hd {

class Catalogue;
class Engine;
class PrefsStore;
struct World;

// A language code as the store's integer: its letters, one byte each
// ("th" is 't' + 'h' * 256); 0 for a code that is not 2 or 3 small letters.
std::int32_t languageValue(std::string_view code);
// Back from the store; empty for a value that is no code.
std::string languageFromValue(std::int32_t value);

// The language to start in: the stored one while a catalogue has it; on a
// store with nothing in it yet (a first start), the first of the system's
// languages with a catalogue; else English (a store from before languages).
std::string startLanguage(const PrefsStore& prefs, const Catalogue& texts, const std::vector<std::string>& system);

// Switches the screen to the language and keeps the choice in the store
// (only when it differs from what the store holds). False, nothing changed,
// for a language without a catalogue.
bool chooseLanguage(World& world, Engine& engine, std::string_view code);

// What the system asks for: $LANGUAGE (a list), $LC_ALL, $LC_MESSAGES, $LANG,
// in the order the C library reads them; "C" and "POSIX" ask for nothing.
std::vector<std::string> systemLanguages();

}  // namespace hd
