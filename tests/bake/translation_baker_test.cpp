/*
 * Checks how the bake gathers the game's texts for translation and how it lists them. Each kind of
 * source has its own finder, for code, store configuration, data, service records and templates,
 * and each test feeds one a small sample that mixes shown texts with look-alikes that must be left
 * out. `Texts` flattens the results so that order and contexts can be compared at once. The last
 * test runs the whole bake in a scratch folder and reads the files that it wrote.
 */
#include "bake/translation_baker.h"

#include <gmock/gmock.h>

#include "bake/bakery.h"
#include "bake/scratch_content.h"
#include "bake/yaml.h"
#include "base/files.h"
#include "base/hash.h"
#include "base/json.h"
#include "base/text.h"
#include "fixtures/base/fixtures.h"

namespace tobrin::bake {
namespace {

using testing::ElementsAre;

// Puts a context before its text with a bar between them, so a text that lost or gained its
// context fails the comparison.
std::vector<std::string> Texts(const std::vector<SourceText>& found) {
  std::vector<std::string> texts;
  for (const SourceText& source : found)
    texts.push_back(source.context.empty() ? source.text : source.context + "|" + source.text);
  return texts;
}

TEST(TranslationKeys, CodeGivesTheTextsOfItsLookUpsWithTheirContexts) {
  // The sample holds the awkward cases: a look-up inside a comment and one of a variable give
  // nothing, a choice gives both of its texts, and neighbouring literals are joined into one text
  // as the language joins them.
  const auto found = FindTextsInCode(R"(
    label->SetText(L::Get("Out of lives"));
    // L::Get("Only in a comment")
    const auto title = L::Get( "Say \"hi\"\n" , "Greeting" );
    Log(L::Get(variable));
    constexpr const char* kLater = L::Source("Look it up later");
    return L::Get("You\u2019ll see \U0001F370");
    label->SetText(L::Get(session && session->Won() ? "You Won!" : "You Failed!"));
    constexpr std::string_view kLong = L::Source("It was not possible "
                                                 "to send it.");
    banner->Show(UIViewManager::Localize("Level Complete"));
  )",
                                     "shop/lives.cpp");
  EXPECT_THAT(Texts(found),
              ElementsAre("Out of lives", "Greeting|Say \"hi\"\n", "Look it up later", "You\u2019ll see \U0001F370",
                          "You Won!", "You Failed!", "It was not possible to send it.", "Level Complete"));
  EXPECT_EQ(found[0].place, "shop/lives.cpp:2");
}

// A device's sheet speaks through `SystemText`, an error that ends the start through its sentences, and a counted text
// gives each form of a language.
TEST(TranslationKeys, CodeGivesTheSheetsTextsAndMarksTheCountedOnes) {
  const auto found = FindTextsInCode(R"(
    SystemOverlay::Show({.title = Format(SystemText("Buy {0}?"), title), .buttons = {SystemText("Cancel")}});
    static constexpr std::string_view kNote = engine::SystemTextSource("No money moves.");
    return L::GetCounted("{0} days ago", age.count);
    return L::Get("{0} days ago");
    throw WithPlayerText<IoError>(PlayerText{{PlayerTextSource("{0} cannot be read."), {file.string()}}});
  )",
                                     "sdk/billing.cpp");
  // The text that is looked up both counted and plainly is found twice; the finder does not merge
  // repeats.
  EXPECT_THAT(Texts(found), ElementsAre("Buy {0}?", "Cancel", "No money moves.", "{0} days ago", "{0} days ago",
                                        "{0} cannot be read."));
  EXPECT_FALSE(found[0].counted);
  // Index 3 is the `GetCounted` look-up. The mark matters because a counted text's translation
  // holds several forms, while a plain one's holds one.
  EXPECT_TRUE(found[3].counted);
}

// What reaches a label or a sheet as it stands is found at its line; what is looked up, and what reads as no words,
// is not.
TEST(TranslationKeys, CodeThatShowsALiteralOrAnEnumeratorsNameUntranslatedIsFound) {
  const struct {
    const char* code;
    // The texts expected in order of appearance; an empty list means that the code shows nothing
    // untranslated. An enumerator's name has no literal to quote, so a fixed description stands in
    // its place.
    std::vector<std::string> found;
  } cases[] = {
      {R"(label->SetText("Bronze");)", {"Bronze"}},
      {R"(label->SetText(fmt::format("{} days ago", days));)", {"{} days ago"}},
      {R"(rankName->SetText(EnumName(rank));)", {"the name of an enumerator"}},
      {R"(ShowLabel(label, Format(L::Get("Level {0}"), level));)", {}},
      {R"(label->SetText(won ? L::Get("You Won!") : "You Failed!");)", {"You Failed!"}},
      {R"(amount->SetText("x " + std::to_string(count));)", {}},
      {R"(label->SetText(Replace(text, "[Username]", name));)", {}},
      {R"(label->SetText("Lost"); // "Won" in a comment)", {"Lost"}},
      // What a function of the same file returns is shown as it stands, unless it is looked up.
      {R"(std::string View::VersionText() const { if (beta) return "Beta"; return "Version " + version; }
          void View::Show() { label->SetText(VersionText()); })",
       {"Beta", "Version "}},
      {R"(std::string Title() { return L::Get("Settings"); } void Show() { label->SetText(Title()); })", {}},
      {R"(void Show() { label->SetText(DisplayName(player)); })", {}},
      // A sheet's texts count only where a sheet is shown.
      {R"(SystemOverlay::Show({.title = "Sign in", .message = Format(SystemText("To: {0}"), to),
                              .buttons = {"Cancel", SystemText("Allow")}, .standInNote = entry["note"]});)",
       {"Sign in", "Cancel"}},
      {R"(std::vector<std::string> buttons{"Cancel"}; buttons.emplace_back("Send"); SystemOverlay::Show({});)",
       {"Cancel", "Send"}},
      {R"(Report({.title = "Not a sheet", .message = "Written to the log"});)", {}},
  };
  for (const auto& [code, expected] : cases) {
    EXPECT_THAT(Texts(FindUntranslatedTextsInCode(code, "views/shown.cpp")), testing::ElementsAreArray(expected))
        << code;
  }
  // The cases above compare texts alone, so the place is checked here, with a literal on the
  // second line.
  const auto placed = FindUntranslatedTextsInCode("void Show() {\n  label->SetText(\"Bronze\");\n}", "events/a.cpp");
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].place, "events/a.cpp:2");
}

TEST(TranslationKeys, ConfigurationGivesTheStoresTitlesAndDescriptions) {
  // Identifiers, prices and product types stand beside the titles as look-alikes: `coinpack1` and
  // `€0.99` must not reach the translators.
  const ContentNode root = ParseYaml(R"(
InAppProducts:
  - {Identifier: coinpack1, Title: "Handful of Coins", Description: "500 coins", Price: 0.99, FormattedPrice: "€0.99"}
  - {Identifier: vip, Title: "VIP Pass", Description: "A month of VIP rewards", ProductType: Consumable}
)",
                                     "configuration/IAPConfig.yaml");
  EXPECT_THAT(Texts(FindTextsInConfiguration(root)),
              ElementsAre("Handful of Coins", "500 coins", "VIP Pass", "A month of VIP rewards"));
}

TEST(TranslationKeys, DataGivesTheTextsThatTheGameLooksUpByName) {
  // What counts is the key that a value stands under. The icon's path ends in `Title` and the
  // cells are lists of strings, yet neither is a text to look up.
  const ContentNode root = ParseYaml(R"(
achievements:
  - {id: "1", titleKey: Beach Stroller, descriptionKey: "Reach level {0}.", objective: 1}
  - {id: "2", titleKey: Snack Attack, icon: Snacks/Title}
tutorial:
  - {activeCells: ["3,4", "4,4"], message: "Drag across three of a kind!"}
textsForGoal: ["Score {0} points in {1} moves"]
)",
                                     "Database/Missions.yaml");
  EXPECT_THAT(Texts(FindTextsInData(root)),
              ElementsAre("Beach Stroller", "Reach level {0}.", "Snack Attack", "Drag across three of a kind!",
                          "Score {0} points in {1} moves"));
}

TEST(TranslationKeys, ServiceRecordsGiveWhatTheGameShowsOfThem) {
  // Texts are picked at several depths by their keys, while names, actions, analytics ids and
  // keywords are passed over. The guide's title and lines are left out as well, although they read
  // like sentences.
  const ContentNode root = ParseYaml(R"(
player-survey:
  type: survey-normal
  meta:
    Name: player-survey-1
    Intro: {Text: "Got a minute?", Buttons: [{Label: "Sure!", Action: continue}]}
    Groups:
      - {Header: "How much do you agree?", Questions: [{Question: "Fun?", Answers: [{Answer: Agree}]}]}
    Overview: {AnalyticsId: starter-pack, NotificationDisplayName: Starter Pack}
greeting: "Hello!"
replies:
  - {id: coins, keywords: [coin], body: "Sorry!", again: "Not again."}
guide: {title: "In one page", lines: ["Drag a chain."]}
signature: "A scripted answer."
)",
                                     "Service/Schedule.yaml");
  EXPECT_THAT(Texts(FindTextsInServiceRecords(root)),
              ElementsAre("Got a minute?", "Sure!", "How much do you agree?", "Fun?", "Agree", "Starter Pack", "Hello!",
                          "Sorry!", "Not again.", "A scripted answer."));
}

TEST(TranslationKeys, TemplatesGiveWhatTheirLabelsButtonsAndTitlesShow) {
  // The root's `title` is a text, but under `MessageBoxView` the same key holds the path of a
  // child. Defaults in `params`, a label marked verbatim and values with a `$` parameter are not
  // collected either.
  const ContentNode root = ParseYaml(R"(
template: UI/Dialog
title: Out of lives
params: {text: Default}
MessageBoxView: {title: Header/Title, message: Message}
children:
  Message: {paragraph: {text: "Wait for a heart."}}
  Counter: {label: {text: "12", verbatim: true}}
  Named: {label: $name}
  Sum: {display: "Score: $points"}
  Plain: {UILabel: {text: Welcome back}}
  Buy: {template: UI/Button, title: Refill}
  Row:
    children:
      Deep: {display: Deeper}
)",
                                     "Views/Test.yaml");
  // `Deeper` shows that children of children are searched too.
  EXPECT_THAT(Texts(FindTextsInTemplate(root)),
              ElementsAre("Out of lives", "Wait for a heart.", "Welcome back", "Refill", "Deeper"));
}

TEST(TranslationKeys, TheBakeListsKeysAndTranslationsInOneOrder) {
  const ScratchContent content;
  const auto put = [&](const std::string& file, std::string_view text) { content.Put(file, text); };
  const BakeOptions& options = content.options;
  // `Notice` occurs in the template, the code and the data, and must still get a single entry.
  put("templates/Views/Box.yaml", "title: Notice\nchildren: {Ok: {template: UI/Button, title: OK}}");
  // The leading underscore keeps this template out of the bake, so `Unfinished` must not appear in
  // the lists.
  put("templates/_Draft.yaml", "title: Unfinished");
  // The code is looked for in a `src` folder beside the content folder, hence the step upwards.
  put("../src/views/box.cpp", R"(L::Get("Notice"); L::Get("Later", "Button");)");
  put("data/Database/Missions.yaml", "missions: [{titleKey: Notice}, {titleKey: Explorer}]");
  // This table lacks `Explorer` and `Later` and has one entry that nothing uses, to show that the
  // sources decide which rows there are.
  put("translations/JA.yaml", "OK: はい\nNotice: お知らせ\nUnused: 未使用");
  ASSERT_TRUE(Bake(options).errors.empty());

  const auto read = [&](const std::string& file) { return ReadFile(options.output / file); };
  const auto keyOf = [](std::string_view text) { return ToUpper(ToHex(Md5(text))); };
  // A key is the MD5 of the context followed directly by the text, in upper-case hex, so `Later`
  // in the context `Button` is hashed as `ButtonLater`. Templates come first, then data, then
  // code.
  EXPECT_EQ(read("Keys.json"), fmt::format(R"(["{}","{}","{}","{}"])", keyOf("Notice"), keyOf("OK"), keyOf("Explorer"),
                                           keyOf("ButtonLater")));
  // English shows the bare text without its context. The files are matched by position: row 3 is
  // `Later` here and `ButtonLater` among the keys.
  EXPECT_EQ(read("EN.json"), R"(["Notice","OK","Explorer","Later"])");
  EXPECT_EQ(ParseJson(read("JA.json")).AsList().size(), 4u);
  // A missing translation keeps its row as an empty string; leaving it out would shift the rows
  // after it against the keys.
  EXPECT_EQ(ParseJson(read("JA.json")).AsList()[3].AsString(), "");
}

}  // namespace
}  // namespace tobrin::bake
