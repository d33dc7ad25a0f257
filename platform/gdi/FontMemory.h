// The faces of earlier starts, kept in the user's cache folder ($XDG_CACHE_HOME/sumora/fonts-PROGRAM):
// for each font as a program drew it at one density, the matched pattern, the size the search
// chose and every character's glyph and advance, with the stamp of the configuration they were
// matched under. A start whose stamp still holds draws with them at once; any change on the
// system leaves them unused, and the next match writes the file again.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/gdi/FontConfigurationStamp.h"

namespace platform::gdi {

struct RememberedFace {
  std::string pattern;  // as FontMatch writes it down
  std::string file;     // the font file it names
  double size = 0;
  int maxWidth = 0;
  unsigned long glyph[256] = {};
  double advance[256] = {};
};

class FontMemory {
 public:
  explicit FontMemory(std::string path) : path_(std::move(path)) {}

  // The face remembered under key, when the file holds one and its stamp holds now; else null.
  const RememberedFace* recall(const std::string& key);
  // Keeps face under key with the faces still valid, stamped with the configuration loaded now,
  // and writes the file (quietly not, when it cannot be written: the next start matches again).
  void remember(const std::string& key, const RememberedFace& face);

  const std::string& path() const { return path_; }

 private:
  void load();
  bool parse(const std::string& bytes);
  std::string bytes(const FontConfigurationStamp& stamp) const;

  std::string path_;
  bool loaded_ = false;
  std::map<std::string, RememberedFace> faces_;
};

// The process's memory, in the user's cache folder (none without a home: nothing is remembered).
FontMemory& fontMemory();

}  // namespace platform::gdi
