#pragma once
// Reads the program's folders, their layers (cmake/layers.txt) and every "#include "..."" of
// their source files, and finds the includes that reach a higher layer and a circle of
// folders linked by their includes. Plain C++: the check needs nothing of the program.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace layers {

namespace fs = std::filesystem;

// Folder -> layer number, from lines "N folder folder ..." ('#' starts a comment).
using LayerTable = std::map<std::string, int>;

struct TableProblem {
  std::string text;
};

inline LayerTable readLayerTable(const fs::path& file, std::vector<TableProblem>* problems = nullptr) {
  LayerTable table;
  std::ifstream in(file);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    int layer = 0;
    if (!(words >> layer)) continue;
    std::string folder;
    while (words >> folder) {
      if (table.count(folder) && problems)
        problems->push_back({file.filename().string() + ":" + std::to_string(number) + ": " + folder +
                             " has a layer already"});
      table[folder] = layer;
    }
  }
  return table;
}

// One quoted include of a program file: the including file (relative to the root, with '/'),
// its line, the text between the quotes, and the top-level folders of both.
struct Include {
  std::string file;
  int line = 0;
  std::string target;
  std::string fromFolder;
  std::string toFolder;
};

// The top-level folders that stand outside the layers.
inline bool outsideLayers(const std::string& folder) {
  return folder == "tests" || folder == "bench" || folder == "share" || folder.rfind("build", 0) == 0 ||
         folder.rfind('.', 0) == 0;
}

inline bool isSource(const fs::path& p) { return p.extension() == ".cpp" || p.extension() == ".h"; }

// The top-level folders under Root that hold program sources.
inline std::set<std::string> programFolders(const fs::path& root) {
  std::set<std::string> folders;
  for (const auto& top : fs::directory_iterator(root)) {
    const std::string name = top.path().filename().string();
    if (!top.is_directory() || outsideLayers(name)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(top.path()))
      if (entry.is_regular_file() && isSource(entry.path())) {
        folders.insert(name);
        break;
      }
  }
  return folders;
}

// Every include of another top-level folder by a program source file. The meta-object code
// ("moc_*.cpp", "*.moc") is generated beside the file and is no edge; <system> headers are
// not read at all. A path whose first part is no folder under Root (a generated header) is
// left out too.
inline std::vector<Include> crossFolderIncludes(const fs::path& root) {
  static const std::regex quoted(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<Include> found;
  for (const std::string& folder : programFolders(root)) {
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
      if (!entry.is_regular_file() || !isSource(entry.path())) continue;
      const std::string file = fs::relative(entry.path(), root).generic_string();
      std::ifstream in(entry.path());
      std::string text;
      int number = 0;
      while (std::getline(in, text)) {
        ++number;
        std::smatch m;
        if (!std::regex_search(text, m, quoted)) continue;
        const std::string target = m[1];
        const std::string name = fs::path(target).filename().string();
        if (name.rfind("moc_", 0) == 0 || fs::path(target).extension() == ".moc") continue;
        const auto slash = target.find('/');
        if (slash == std::string::npos) continue;  // beside the file: its own folder
        const std::string to = target.substr(0, slash);
        if (to == folder || !fs::is_directory(root / to)) continue;
        found.push_back({file, number, target, folder, to});
      }
    }
  }
  return found;
}

// What breaks the layers: a program folder without a layer, and an include of a folder
// outside the table or of a higher layer. One line each, naming the file and its line.
inline std::vector<std::string> layerViolations(const fs::path& root, const LayerTable& table) {
  std::vector<std::string> problems;
  for (const std::string& folder : programFolders(root))
    if (!table.count(folder)) problems.push_back(folder + "/ holds program sources but has no layer");
  for (const Include& inc : crossFolderIncludes(root)) {
    const auto from = table.find(inc.fromFolder);
    const auto to = table.find(inc.toFolder);
    if (from == table.end()) continue;  // named above
    const std::string where = inc.file + ":" + std::to_string(inc.line) + ": includes \"" + inc.target + "\"";
    if (to == table.end())
      problems.push_back(where + ", a folder outside the layers");
    else if (to->second > from->second)
      problems.push_back(where + " of layer " + std::to_string(to->second) + ", above its own layer " +
                         std::to_string(from->second) + " (" + inc.fromFolder + "/)");
  }
  return problems;
}

// A circle of folders linked by their includes, as "a -> b -> a" with one include for each
// step; nullopt when there is none.
inline std::optional<std::string> folderCircle(const std::vector<Include>& includes) {
  std::map<std::string, std::map<std::string, const Include*>> edges;
  for (const Include& inc : includes) edges[inc.fromFolder].emplace(inc.toFolder, &inc);
  std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
  std::vector<std::string> path;
  std::optional<std::string> circle;
  std::function<void(const std::string&)> visit = [&](const std::string& folder) {
    state[folder] = 1;
    path.push_back(folder);
    for (const auto& [next, inc] : edges[folder]) {
      if (circle) break;
      if (state[next] == 1) {
        auto at = std::find(path.begin(), path.end(), next);
        std::string text = *at;
        std::string steps;
        for (auto it = at; it != path.end(); ++it) {
          const std::string& to = (it + 1 == path.end()) ? next : *(it + 1);
          const Include* step = edges[*it][to];
          text += " -> " + to;
          steps += "\n  " + step->file + ":" + std::to_string(step->line) + ": includes \"" + step->target + "\"";
        }
        circle = text + steps;
      } else if (state[next] == 0) {
        visit(next);
      }
    }
    path.pop_back();
    state[folder] = 2;
  };
  for (const auto& [folder, targets] : edges)
    if (!circle && state[folder] == 0) visit(folder);
  return circle;
}

}  // namespace layers
