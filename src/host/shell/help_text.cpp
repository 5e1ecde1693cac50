/*
 * Composes the help page for each language and input device while compiling, so showing the help
 * only picks a finished one. Two word tables, one per language, hold the paragraphs; pageFor joins
 * the shared opening, one group of controls and the shared closing. The window keys' lines are
 * drawn from kWindowKeys, and a replay's list adds two more for its pace. helpPage then pairs a
 * page with its key list by language, replay state and device. The language can come from
 * desktopLanguage, which reads the environment through a lookup its caller supplies.
 */
#include "host/shell/help_text.h"

#include <array>
#include <string>

#include "host/shell/window_keys.h"

namespace zwirbelix {

namespace {

using Kind = HelpParagraph::Kind;

// A language's words; the controls said for each device alone, so the page fits a small window whole.
struct HelpWords {
  // The sizes are part of the page's layout: 6 here, 2 for the controls and 3 in closing make the
  // 11 places of pageFor. A paragraph added to a group needs its size raised here and the 11
  // raised wherever it stands.
  std::array<HelpParagraph, 6> opening;  // the title, the game and the controls' heading
  // Both tables fill these by position, so swapping two names here would compile and give each
  // device the other's text.
  std::array<HelpParagraph, 2> mouse, keys, pad, touch;
  // It has the same type as the device groups, which lets pageFor choose among all five with one
  // reference.
  std::array<HelpParagraph, 2> replay;   // what a replay takes instead of the controls
  std::array<HelpParagraph, 3> closing;  // the window keys and how the help goes
};

// The brace groups follow HelpWords in order: opening, mouse, keys, pad, touch, replay, closing.
// What the keys do is also told here in prose, so a change in KeyPlay's bindings, such as Enter
// checking a row, has to be carried into these words by hand.
constexpr HelpWords kEnglish = {
    {{
        {Kind::title, "ZWIRBELIX - HELP"},
        {Kind::heading, "The game"},
        {Kind::text,
         "The computer hides a code of four different colours out of seven. You have seven rows and 10 min 30 s "
         "to find it; the bar beside the board fills up with the time."},
        {Kind::text,
         "Red squares count every colour of your row that is in the code, those in their right place included. "
         "Green squares count the pegs in their right place. So 3 red and 1 green: three colours found, one of "
         "them in place. Four green win."},
        {Kind::text, "The EXIT door or Esc gives up and shows the code."},
        {Kind::heading, "Controls"},
    }},
    {{
        {Kind::text,
         "Title: any key. Board: left-click a colour of the tray, move the mouse to carry the peg over a hole, "
         "right-click to drop it; left-click the row's check button to have the row scored."},
        {Kind::text,
         "Name entry: move the mouse left or right to choose a letter, left-click to take it, right-click or Ok "
         "to finish. Score board: any key. Play again: Y or N (Esc: N)."},
    }},
    {{
        {Kind::text,
         "Title: any key. Board: 1-7 pick that colour, Left and Right carry the peg a column, Space or Down "
         "drops it, Enter checks a full row. P pauses."},
        {Kind::text,
         "Name entry: type the letters, Backspace takes one back, Enter finishes. Score board: any key. Play "
         "again: Y or N (Esc: N)."},
    }},
    {{
        {Kind::text,
         "Title: any key. Board: Left and Right choose a colour, A picks it; then they carry the peg and A drops "
         "it. X or Y checks the row, B twice gives up. Start pauses, Back shows this help."},
        {Kind::text,
         "Name entry: Left and Right walk the letters, A takes one, B takes one back, Start finishes. Score "
         "board: any key. Play again: Y or N (Esc: N)."},
    }},
    {{
        {Kind::text,
         "Title: a tap. Board: tap a colour of the tray, then the row's hole it goes into; a tap a little "
         "beside a small control takes it. A finger drawn over the columns carries the peg to the one under it. "
         "Tap the row's check button to score it."},
        {Kind::text,
         "Name entry: tap the strip's letters, < takes one back, Ok finishes. Score board: a tap. Play again: Y "
         "or N. The large targets below the picture play too."},
    }},
    {{
        {Kind::text,
         "A recorded game plays back as it was played: the mouse and the game's keys do not reach it, the "
         "window keys below do."},
        {Kind::text, "] or + plays it faster, [ or - slower; Pause stops it."},
    }},
    {{
        {Kind::heading, "Window keys"},
        {Kind::keys, ""},
        {Kind::closing, "Any key or click closes this help. The game waits meanwhile."},
    }},
};

// Keeps the same groups and paragraph counts as kEnglish, since both go through the same pageFor.
// A rule changed in one table must be changed in the other too; nothing compares them.
constexpr HelpWords kGerman = {
    {{
        {Kind::title, "ZWIRBELIX - HILFE"},
        {Kind::heading, "Das Spiel"},
        {Kind::text,
         "Der Computer versteckt einen Code aus vier verschiedenen von sieben Farben. Du hast sieben Reihen und "
         "10 min 30 s, ihn zu finden; der Balken neben dem Brett füllt sich mit der Zeit."},
        {Kind::text,
         "Rote Quadrate zählen jede Farbe deiner Reihe, die im Code vorkommt, auch die am richtigen Platz. Grüne "
         "Quadrate zählen die Stifte am richtigen Platz. Also 3 rot und 1 grün: drei Farben gefunden, eine davon "
         "am richtigen Platz. Vier grün gewinnen."},
        {Kind::text, "Die Tür EXIT oder Esc gibt auf und zeigt den Code."},
        {Kind::heading, "Bedienung"},
    }},
    {{
        {Kind::text,
         "Titelbild: eine Taste. Brett: eine Farbe der Leiste links anklicken, den Stift mit der Maus über ein "
         "Loch tragen, rechts klicken, um ihn fallen zu lassen; den Prüfknopf der Reihe links anklicken, um sie "
         "werten zu lassen."},
        {Kind::text,
         "Namenseingabe: die Maus nach links oder rechts wählt einen Buchstaben, links klicken nimmt ihn, rechts "
         "klicken oder Ok beendet. Bestenliste: eine Taste. Noch ein Spiel: Y oder N (Esc: N)."},
    }},
    {{
        {Kind::text,
         "Titelbild: eine Taste. Brett: 1-7 nehmen diese Farbe, Links und Rechts tragen den Stift eine Spalte, "
         "Leertaste oder Unten lässt ihn fallen, Enter prüft eine volle Reihe. P hält an."},
        {Kind::text,
         "Namenseingabe: die Buchstaben tippen, Rücktaste nimmt einen zurück, Enter beendet. Bestenliste: eine "
         "Taste. Noch ein Spiel: Y oder N (Esc: N)."},
    }},
    {{
        {Kind::text,
         "Titelbild: eine Taste. Brett: Links und Rechts wählen eine Farbe, A nimmt sie; dann tragen sie den "
         "Stift, A lässt ihn fallen. X oder Y prüft die Reihe, zweimal B gibt auf. Start hält an, Back zeigt "
         "diese Hilfe."},
        {Kind::text,
         "Namenseingabe: Links und Rechts gehen die Buchstaben entlang, A nimmt einen, B nimmt einen zurück, "
         "Start beendet. Bestenliste: eine Taste. Noch ein Spiel: Y oder N (Esc: N)."},
    }},
    {{
        {Kind::text,
         "Titelbild: ein Tippen. Brett: eine Farbe der Leiste antippen, dann ihr Loch; ein Tippen knapp "
         "neben einem Knopf trifft ihn. Ein Finger über den Spalten trägt den Stift in die unter ihm. Tippen "
         "auf den Prüfknopf wertet die Reihe."},
        {Kind::text,
         "Namenseingabe: Buchstaben der Leiste antippen, < nimmt einen zurück, Ok beendet. Bestenliste: ein "
         "Tippen. Noch ein Spiel: Y oder N. Die Felder unter dem Bild spielen auch."},
    }},
    {{
        {Kind::text,
         "Ein aufgezeichnetes Spiel läuft, wie es gespielt wurde: Maus und Spieltasten erreichen es nicht, die "
         "Fenstertasten unten schon."},
        {Kind::text, "] oder + spielt es schneller, [ oder - langsamer; Pause hält es an."},
    }},
    {{
        {Kind::heading, "Fenstertasten"},
        {Kind::keys, ""},
        {Kind::closing, "Eine Taste oder ein Klick schließt diese Hilfe. Das Spiel wartet so lange."},
    }},
};

// Lays the groups end to end: opening takes places 0 to 5, the controls 6 and 7, closing 8 to 10.
// The pages are constexpr, so running past place 10 stops the build, while a group made smaller
// would leave blank paragraphs at the end unnoticed.
constexpr std::array<HelpParagraph, 11> pageFor(const HelpWords& words, HelpDevice device, bool replaying = false) {
  // Replaying is tested first and so outranks the device; the mouse's words are what remains when
  // no other test matches. The reference binds to the group inside words, without a copy.
  const auto& controls = replaying                     ? words.replay
                         : device == HelpDevice::touch ? words.touch
                         : device == HelpDevice::pad   ? words.pad
                         : device == HelpDevice::keys  ? words.keys
                                                       : words.mouse;
  std::array<HelpParagraph, 11> page{};
  std::size_t at = 0;
  for (const HelpParagraph& p : words.opening) page[at++] = p;
  for (const HelpParagraph& p : controls) page[at++] = p;
  for (const HelpParagraph& p : words.closing) page[at++] = p;
  return page;
}

// The order must be that of HelpDevice, because helpPage uses the enumerator's number as the
// index: pad is 2 and takes the third page.
constexpr std::array<std::array<HelpParagraph, 11>, 4> kEnglishPages = {
    pageFor(kEnglish, HelpDevice::mouse), pageFor(kEnglish, HelpDevice::keys), pageFor(kEnglish, HelpDevice::pad),
    pageFor(kEnglish, HelpDevice::touch)};
// Same order as the English pages, for the same index.
constexpr std::array<std::array<HelpParagraph, 11>, 4> kGermanPages = {
    pageFor(kGerman, HelpDevice::mouse), pageFor(kGerman, HelpDevice::keys), pageFor(kGerman, HelpDevice::pad),
    pageFor(kGerman, HelpDevice::touch)};
// While a replay plays no device reaches the game: its page says so instead.
constexpr auto kEnglishReplayPage = pageFor(kEnglish, HelpDevice::mouse, true);
// The mouse only fills the parameter here: with replaying true, pageFor never looks at the device.
constexpr auto kGermanReplayPage = pageFor(kGerman, HelpDevice::mouse, true);

// The window keys' lines, in the table's order, in one language.
template <class Line>
constexpr std::array<HelpKey, kWindowKeys.size()> helpKeys(Line line) {
  // Sized by the table itself, so a key added to kWindowKeys appears in the help of both languages
  // without a change here. The name is shared; only the text that line returns differs by
  // language.
  std::array<HelpKey, kWindowKeys.size()> keys{};
  for (std::size_t i = 0; i < kWindowKeys.size(); ++i) keys[i] = {kWindowKeys[i].name, line(kWindowKeys[i])};
  return keys;
}

constexpr auto kEnglishKeys = helpKeys([](const WindowKeyEntry& k) { return k.english; });
constexpr auto kGermanKeys = helpKeys([](const WindowKeyEntry& k) { return k.german; });

// While a recorded game plays back, the window's keys and the pace's two.
template <std::size_t N>
constexpr std::array<HelpKey, N + 2> withPaceKeys(const std::array<HelpKey, N>& keys, std::string_view faster,
                                                  std::string_view slower) {
  // The window keys keep their places and the pace keys follow them: with N = 10, places 0 to 9
  // are copied, faster is 10 and slower is 11.
  std::array<HelpKey, N + 2> all{};
  for (std::size_t i = 0; i < N; ++i) all[i] = keys[i];
  all[N] = {kFasterKeysName, faster};
  all[N + 1] = {kSlowerKeysName, slower};
  return all;
}

// The limits are plain words here. HeldClock counts pace in quarters, so 8x is 32 and 1/4x is 1,
// but its setPace takes any positive number; whoever changes the range must change both languages'
// texts.
constexpr auto kEnglishReplayKeys =
    withPaceKeys(kEnglishKeys, "replay faster (up to 8x)", "replay slower (down to 1/4x)");
constexpr auto kGermanReplayKeys =
    withPaceKeys(kGermanKeys, "Wiedergabe schneller (bis 8x)", "Wiedergabe langsamer (bis 1/4x)");

}  // namespace

// The first variable with a value decides alone, even if a later one names German: LC_ALL=C with
// LANG=de_DE.UTF-8 gives English. An empty LC_ALL is passed over, so LC_MESSAGES=de_AT then gives
// German.
Language desktopLanguage(const std::function<const char*(const char*)>& lookup) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = lookup(name);
    // The null test has to come first, as lookup may return null for an unset name and *value
    // would then read through it.
    if (!value || !*value) continue;
    // Only the start is compared, in lower case, so "de", "de_CH" and "de_DE.UTF-8" all match. Any
    // other value means English.
    return std::string_view(value).starts_with("de") ? Language::german : Language::english;
  }
  return Language::english;
}

// The device matters only outside a replay. Its number indexes the page tables unchecked, so a new
// HelpDevice needs a page in both languages first.
HelpPage helpPage(Language language, bool replaying, HelpDevice device) {
  const auto page = static_cast<std::size_t>(device);
  if (language == Language::german) {
    if (replaying) return {kGermanReplayPage, kGermanReplayKeys};
    return {kGermanPages[page], kGermanKeys};
  }
  if (replaying) return {kEnglishReplayPage, kEnglishReplayKeys};
  return {kEnglishPages[page], kEnglishKeys};
}

// The view refers to a string literal and stays valid after the call. The key names are written
// out rather than taken from kWindowKeys, so they must follow a change there. The dots between
// them lie outside ASCII, so the view's size in bytes is more than its count of characters.
std::string_view firstStartHint(Language language) {
  return language == Language::german ? "F1 Hilfe · F7 Symbole · F8 Untertitel" : "F1 help · F7 symbols · F8 captions";
}

}  // namespace zwirbelix
