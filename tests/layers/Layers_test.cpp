// The layers of the program's folders (cmake/layers.txt): every include runs downwards or
// sideways, and the folders linked by their includes form no circle.
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>

#include "layers/layer_check.h"

namespace {

const layers::fs::path kRoot = VANTOR_SOURCE_DIR;

std::string lines(const std::vector<std::string>& texts) {
  std::string all;
  for (const std::string& text : texts) all += "\n  " + text;
  return all;
}

TEST(Layers, TheTableGivesEveryFolderOneLayer) {
  std::vector<layers::TableProblem> problems;
  const layers::LayerTable table = layers::readLayerTable(kRoot / "cmake/layers.txt", &problems);
  ASSERT_FALSE(table.empty()) << "cmake/layers.txt names no folder";
  for (const auto& problem : problems) ADD_FAILURE() << problem.text;
  for (const auto& [folder, layer] : table)
    EXPECT_TRUE(layers::fs::is_directory(kRoot / folder)) << "cmake/layers.txt names " << folder << "/, which is no folder";
}

TEST(Layers, NoFileIncludesAFolderAboveItsOwn) {
  const layers::LayerTable table = layers::readLayerTable(kRoot / "cmake/layers.txt");
  const std::vector<std::string> problems = layers::layerViolations(kRoot, table);
  EXPECT_TRUE(problems.empty()) << problems.size() << " includes break the layers of cmake/layers.txt:"
                                << lines(problems);
}

TEST(Layers, TheFoldersFormNoCircle) {
  const auto circle = layers::folderCircle(layers::crossFolderIncludes(kRoot));
  EXPECT_FALSE(circle) << "the folders include each other in a circle: " << circle.value_or("");
}

// The check itself, on a small tree: an include of a higher layer is named with its file
// and line, a circle with its folders and one include per step; generated meta-object code
// and system headers are no edges.
TEST(Layers, AnUpwardIncludeAndACircleAreNamed) {
  QTemporaryDir dir;
  const layers::fs::path root = dir.path().toStdString();
  auto write = [&](const std::string& file, const std::string& text) {
    layers::fs::create_directories((root / file).parent_path());
    std::ofstream(root / file) << text;
  };
  write("layers.txt", "1 low\n2 left right # side by side\n3 top\n");
  write("low/Base.h", "#pragma once\n#include <vector>\n#include \"moc_Base.cpp\"\n");
  write("left/Left.cpp", "#include \"left/Left.h\"\n#include \"low/Base.h\"\n#include \"right/Right.h\"\n");
  write("right/Right.cpp", "// a comment\n#include \"right/Right.h\"\n#include \"left/Left.h\"\n");
  write("low/Up.cpp", "#include \"low/Base.h\"\n\n  #  include \"top/Main.h\"\n");
  write("top/Main.cpp", "#include \"left/Left.h\"\n#include \"Main.moc\"\n");
  write("tests/low_test.cpp", "#include \"top/Main.h\"\n");
  write("odd/Odd.h", "#pragma once\n");

  const layers::LayerTable table = layers::readLayerTable(root / "layers.txt");
  EXPECT_EQ(table, (layers::LayerTable{{"low", 1}, {"left", 2}, {"right", 2}, {"top", 3}}));
  const std::vector<std::string> problems = layers::layerViolations(root, table);
  EXPECT_EQ(problems, (std::vector<std::string>{
                          "odd/ holds program sources but has no layer",
                          "low/Up.cpp:3: includes \"top/Main.h\" of layer 3, above its own layer 1 (low/)"}));

  layers::fs::remove(root / "low/Up.cpp");  // its upward include closes a circle of its own
  const auto circle = layers::folderCircle(layers::crossFolderIncludes(root));
  ASSERT_TRUE(circle);
  EXPECT_EQ(*circle,
            "left -> right -> left\n  left/Left.cpp:3: includes \"right/Right.h\"\n  right/Right.cpp:3: includes "
            "\"left/Left.h\"");

  std::ofstream(root / "right/Right.cpp") << "#include \"right/Right.h\"\n";
  EXPECT_FALSE(layers::folderCircle(layers::crossFolderIncludes(root)));
}

}  // namespace
