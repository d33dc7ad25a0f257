// A face matched once and remembered between starts: it draws what cairo's own font selection
// draws, and any change of the fonts or their configuration leaves it unused at the next start.
#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/gdi/FontMatch.h"
#include "platform/gdi/FontMemory.h"
#include "testing/FreshRoot.h"

namespace platform::gdi {
namespace {

// The pixels of a line of text drawn with face at size on a screen or on paper.
std::string pixelsOf(cairo_font_face_t* face, double size, bool pixelAligned) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 320, 40);
  cairo_t* cr = cairo_create(surface);
  // A new ARGB image is transparent. Painting it white first means that a page without text is
  // nothing but 0xFF bytes, which the caller checks for.
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_matrix_t fontMatrix;
  cairo_matrix_t identity;
  cairo_matrix_init_scale(&fontMatrix, size, size);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = fontOptions(pixelAligned);
  // The scaled font is built here from the same matrix and options for whichever face is passed
  // in, so two results can differ only through their faces.
  cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &fontMatrix, &identity, options);
  // The scaled font keeps its own copy of the options, so they can go at once.
  cairo_font_options_destroy(options);
  cairo_set_scaled_font(cr, scaled);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_move_to(cr, 2.3, 27);
  // cairo takes UTF-8: the last four bytes are é and ß, letters outside ASCII.
  cairo_show_text(cr, "File Edit 0123456789.45 Sumora \xc3\xa9\xc3\x9f");
  cairo_scaled_font_destroy(scaled);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  // The length is given because pixel bytes may be zero and would end a C string early. The copy
  // is made before the surface goes, as the data belongs to it.
  std::string pixels(reinterpret_cast<const char*>(cairo_image_surface_get_data(surface)),
                     static_cast<size_t>(cairo_image_surface_get_stride(surface)) * 40);
  cairo_surface_destroy(surface);
  return pixels;
}

TEST(FontMemoryTest, AFaceMadeFromTheWrittenDownMatchDrawsWhatCairosOwnSelectionDraws) {
  struct Case {
    const char* family;
    bool bold;
    double size;
    bool pixelAligned;
  };
  const Case cases[] = {
      {"Liberation Sans", true, 11.75, true},
      {"Liberation Sans", true, 23.5, true},
      {"DejaVu Sans Mono", false, 13.25, true},
      {"Liberation Sans", false, 40.5, false},
  };
  for (const Case& c : cases) {
    // The same text is drawn with three faces: the one the match returns, one rebuilt from the
    // match's pattern string alone, and cairo's toy face for the same family and weight.
    MatchedFont matched = matchFont(c.family, c.bold, c.size, c.pixelAligned);
    ASSERT_FALSE(matched.pattern.empty()) << c.family;
    cairo_font_face_t* remembered = faceOfPattern(matched.pattern);
    ASSERT_NE(remembered, nullptr) << matched.pattern;
    cairo_font_face_t* toy = cairo_toy_font_face_create(
        c.family, CAIRO_FONT_SLANT_NORMAL, c.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    const std::string drawn = pixelsOf(toy, c.size, c.pixelAligned);
    // Three blank pages would be equal as well, so the reference must hold some ink.
    EXPECT_NE(drawn, std::string(drawn.size(), '\xff')) << c.family;
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both strings on a mismatch, 51200
    // bytes each.
    EXPECT_TRUE(pixelsOf(matched.face, c.size, c.pixelAligned) == drawn) << c.family << " at " << c.size;
    EXPECT_TRUE(pixelsOf(remembered, c.size, c.pixelAligned) == drawn) << c.family << " at " << c.size;
    cairo_font_face_destroy(toy);
    cairo_font_face_destroy(remembered);
    cairo_font_face_destroy(matched.face);
  }
}

TEST(FontMemoryTest, AFontFileThatIsGoneMakesNoFace) {
  MatchedFont matched = matchFont("Liberation Sans", true, 11.6, true);
  // The replacement below needs the path to be in the pattern: with find returning npos, replace
  // would throw.
  ASSERT_THAT(matched.pattern, ::testing::HasSubstr(matched.file));
  std::string moved = matched.pattern;
  moved.replace(moved.find(matched.file), matched.file.size(), "/nonexistent/LiberationSans-Bold.ttf");
  EXPECT_EQ(faceOfPattern(moved), nullptr);
  cairo_font_face_destroy(matched.face);
}

// A font configuration of the test's own (FONTCONFIG_FILE), loaded in place of the system's
// while the fixture lives: the family "Sumora Test Face" is DejaVu Sans, unless an optional
// configuration beside it, missing at first, says otherwise.
class FontConfigurationChangeTest : public ::testing::Test {
 protected:
  // The variable must be set before FcInitReinitialize, which is when fontconfig reads it and
  // loads the file it names. The fonts folder is made here because a later test copies a font into
  // it.
  void SetUp() override {
    std::filesystem::create_directories(folder_.at("fonts"));
    folder_.writeFile("fonts.conf", configuration("DejaVu Sans"));
    setenv("FONTCONFIG_FILE", folder_.at("fonts.conf").c_str(), 1);
    ASSERT_TRUE(FcInitReinitialize());
  }
  // Fontconfig's state belongs to the whole process, so it's loaded again without the variable, or
  // later tests would still match with this folder's configuration.
  void TearDown() override {
    unsetenv("FONTCONFIG_FILE");
    FcInitReinitialize();
  }

  // The test family resolves to the given family through a strongly bound alias, so two calls with
  // different names give files that differ in the match alone. The second font folder and the
  // included extra.conf are where tests put files later, and ignore_missing lets the configuration
  // load while extra.conf isn't there.
  std::string configuration(const std::string& family) const {
    return "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM "
           "\"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
           "  <dir>/usr/share/fonts</dir>\n  <dir>" +
           folder_.at("fonts") +
           "</dir>\n  <cachedir>/var/cache/fontconfig</cachedir>\n"
           "  <alias binding=\"strong\"><family>Sumora Test Face</family><prefer><family>" +
           family +
           "</family></prefer></alias>\n"
           "  <include ignore_missing=\"yes\">" +
           folder_.at("extra.conf") + "</include>\n</fontconfig>\n";
  }

  // Matches the test face as a start would, and remembers it; the file of the match.
  std::string matchAndRemember() {
    MatchedFont matched = matchFont("Sumora Test Face", true, 11.6, true);
    RememberedFace face;
    face.pattern = matched.pattern;
    face.file = matched.file;
    // These measures are set by hand, not taken from the matched face. Other tests depend on them:
    // one compares them after the recall, and another looks for " 36 9 " in the stored file, the
    // glyph and advance of 'A'. Change them together.
    face.size = 11.75;
    face.maxWidth = 14;
    face.glyph['A'] = 36;
    face.advance['A'] = 9;
    FontMemory(memoryPath()).remember("test\tface", face);
    cairo_font_face_destroy(matched.face);
    return matched.file;
  }
  // A new FontMemory each time stands for a new start: nothing reaches it from the one that
  // remembered except the file.
  bool nextStartRecalls() { return FontMemory(memoryPath()).recall("test\tface") != nullptr; }
  std::string memoryPath() const { return folder_.at("cache/sumora/fonts"); }

  FreshRoot folder_;
};

TEST_F(FontConfigurationChangeTest, TheNextStartDrawsWithTheRememberedFaceAndItsMeasures) {
  EXPECT_THAT(matchAndRemember(), ::testing::HasSubstr("DejaVuSans-Bold"));
  FontMemory nextStart(memoryPath());
  const RememberedFace* face = nextStart.recall("test\tface");
  ASSERT_NE(face, nullptr);
  EXPECT_THAT(face->file, ::testing::HasSubstr("DejaVuSans-Bold"));
  EXPECT_EQ(face->size, 11.75);
  EXPECT_EQ(face->maxWidth, 14);
  EXPECT_EQ(face->glyph['A'], 36u);
  EXPECT_EQ(face->advance['A'], 9);
  EXPECT_EQ(nextStart.recall("another\tface"), nullptr);
}

TEST_F(FontConfigurationChangeTest, AnyChangeOfTheFontsOrTheirConfigurationIsMatchedAgain) {
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  // The first four changes touch what the match depended on, the last two damage the memory file
  // itself. Each runs after a good record has been written, and the text names it when a check
  // fails.
  const Change changes[] = {
      {"a configuration file appears where the configuration looks for one",
       [&] {
         folder_.writeFile("extra.conf",
                           "<fontconfig><match><test name=\"family\"><string>Sumora Test Face</string></test>"
                           "<edit name=\"family\" mode=\"prepend_first\" binding=\"strong\">"
                           "<string>Liberation Serif</string></edit></match></fontconfig>\n");
       }},
      {"the configuration file is edited",
       [&] { folder_.writeFile("fonts.conf", configuration("Liberation Serif")); }},
      {"a font is installed in a font folder",
       [&] {
         // The alias still prefers DejaVu Sans, so the added font isn't the one the family asks
         // for, and the record must be dropped all the same.
         std::filesystem::copy_file("/usr/share/fonts/truetype/liberation2/LiberationSerif-Bold.ttf",
                                    folder_.at("fonts/Installed-Bold.ttf"));
       }},
      {"the locale changes", [] { setenv("LANG", "de_DE.UTF-8", 1); }},
      {"the memory holds a measure no face has",
       [&] {
         std::string bytes = FreshRoot::readLinuxFile(memoryPath());
         // Swaps the advance of 'A' for a word that can be read as a floating-point number but is
         // no usable width.
         bytes.replace(bytes.find(" 36 9 "), 6, " 36 nan ");
         std::filesystem::remove(memoryPath());
         folder_.writeFile("cache/sumora/fonts", bytes);
       }},
      {"the memory was cut short",
       [&] {
         std::string bytes = FreshRoot::readLinuxFile(memoryPath());
         // Only the last five bytes go, so everything before them still reads as it was written.
         std::filesystem::resize_file(memoryPath(), bytes.size() - 5);
       }},
  };
  // The value is copied because a later setenv may invalidate getenv's pointer. After that,
  // language only tells whether the variable was set at all.
  const char* language = std::getenv("LANG");
  const std::string languageBefore = language ? language : "";
  for (const Change& change : changes) {
    // Takes back what earlier rounds left behind, so each change is tried alone. Removing a file
    // that isn't there is no error.
    std::filesystem::remove(folder_.at("extra.conf"));
    std::filesystem::remove(folder_.at("fonts/Installed-Bold.ttf"));
    folder_.writeFile("fonts.conf", configuration("DejaVu Sans"));
    ASSERT_TRUE(FcInitReinitialize());
    matchAndRemember();
    // The record has to be usable before the change, or the failed recall after it would prove
    // nothing.
    ASSERT_TRUE(nextStartRecalls()) << change.what;
    change.make();
    // Fontconfig isn't loaded again between the change and this recall, so the record is refused
    // while the process still holds the old configuration.
    EXPECT_FALSE(nextStartRecalls()) << change.what;
    // Put back within the round, because the next one matches and remembers under this locale.
    if (language)
      setenv("LANG", languageBefore.c_str(), 1);
    else
      unsetenv("LANG");
  }
  // And the match after the change follows it: the next start draws with the new face.
  folder_.writeFile("fonts.conf", configuration("Liberation Serif"));
  // Needed here, unlike after the changes above, because a new match is made and has to see the
  // edited file. The memory is still the one cut short in the last round, so remembering also has
  // to work over a damaged file.
  ASSERT_TRUE(FcInitReinitialize());
  EXPECT_THAT(matchAndRemember(), ::testing::HasSubstr("LiberationSerif-Bold"));
  EXPECT_TRUE(nextStartRecalls());
}

}  // namespace
}  // namespace platform::gdi
