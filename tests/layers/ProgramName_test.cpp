// The program's name in what it says: every text of the program's sources that names the
// program calls it "Vantor2" (or "Vantor²"), never "Vantor" or "Vantor 2". Names the
// program stores (the "VantorID" and "Vantor12ID" tag frames, the "Quorvel.Vantor2"
// message, registry keys, file names) carry letters or digits after the name and are no
// text of this kind.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "layers/layer_check.h"

namespace {

const layers::fs::path kSources = VANTOR_SOURCE_DIR;

// The string literals of one line of C++ (none on a comment line).
std::vector<std::string> Literals(const std::string& Line) {
  static const std::regex Comment(R"(^\s*//)");
  static const std::regex Literal(R"re("((?:[^"\\]|\\.)*)")re");
  std::vector<std::string> Found;
  if (std::regex_search(Line, Comment)) return Found;
  for (auto It = std::sregex_iterator(Line.begin(), Line.end(), Literal); It != std::sregex_iterator(); ++It)
    Found.push_back((*It)[1]);
  return Found;
}

// The text calls the program by an old name.
bool NamesTheProgramWrongly(const std::string& Text) {
  // Not part of a longer name before it (a line break written as an escape such as "\r" may
  // stand right before it), and not followed by "2", "²" (written as itself or escaped) or
  // another letter of a name.
  static const std::regex Old(
      R"re((?:^|[^A-Za-z0-9_]|\\[abfnrtv])Vantor( 2\b)?(?![2A-Za-z0-9_]|\xC2\xB2|\\u00[bB]2|\\x[bB]2))re");
  return std::regex_search(Text, Old);
}

TEST(ProgramName, TheMatcherFindsTheOldNamesOnly) {
  const std::pair<const char*, bool> Cases[] = {
      {"Vantor is applying the tag modifications.", true},
      {"Vantor 2 (Double click to minimize)", true},
      {"inside Vantor.", true},
      {"run Vantor\\rbut sound", true},
      {"Vantor will now close down.", true},
      {"the CD-Drive.\\r\\rVantor is using", true},
      {"\\nVantor could not", true},
      {"\\tVantor 2", true},
      {"\\r\\rVantor2 will now end.", false},
      {"Configure Vantor's Word Replacer", true},
      {"Vantor2 is applying", false},
      {"Tagged with Vantor\xC2\xB2 (DTE)", false},
      {"Created by Vantor\\u00B2 CDDB Wizard", false},
      {"VantorID", false},
      {"Vantor12ID", false},
      {"Software\\\\Quorvel Design\\\\Vantor2", false},
      {"TVantorDataModule", false},
      {"IVantorView", false},
  };
  for (const auto& [Text, Old] : Cases) EXPECT_EQ(NamesTheProgramWrongly(Text), Old) << Text;
  EXPECT_TRUE(Literals("  // \"Vantor is\" in a comment").empty());
  EXPECT_EQ(Literals(R"(  f(QStringLiteral("a \"b\" c"), "d");  // "e")"),
            (std::vector<std::string>{R"(a \"b\" c)", "d", "e"}));
}

TEST(ProgramName, EveryTextCallsTheProgramVantor2) {
  std::vector<std::string> Wrong;
  for (const std::string& Folder : layers::programFolders(kSources))
    for (const auto& Entry : layers::fs::recursive_directory_iterator(kSources / Folder)) {
      if (!Entry.is_regular_file() || !layers::isSource(Entry.path())) continue;
      std::ifstream File(Entry.path());
      std::string Line;
      for (int Number = 1; std::getline(File, Line); ++Number)
        for (const std::string& Text : Literals(Line))
          if (NamesTheProgramWrongly(Text))
            Wrong.push_back(layers::fs::relative(Entry.path(), kSources).string() + ":" + std::to_string(Number) +
                            ": \"" + Text + "\"");
    }
  std::string List;
  for (const std::string& W : Wrong) List += "\n  " + W;
  EXPECT_TRUE(Wrong.empty()) << Wrong.size() << " texts call the program by an old name:" << List;
}

}  // namespace
