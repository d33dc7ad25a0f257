/*
 * Chooses the paper for printing from the user's locale, and checks and formats print queue names.
 * The paper comes from the locale's own data when it is installed and from the country in its name
 * otherwise, with A4 as the fallback. The device line is built from whatever default queue the
 * spooler reports.
 */
#include "platform/gdi/printer/PrintJob.h"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/gdi/printer/PrintSpooler.h"

namespace platform::printer {
namespace {

// 210 by 297 mm at DOTS_PER_INCH: 210 / 25.4 * 300 rounds to 2480. A new resolution means new
// numbers here and in letter().
PaperSize a4() {
  return {2480, 3508, 595.28, 841.89};
}
PaperSize letter() {
  return {2550, 3300, 612.0, 792.0};
}

// The countries whose paper is Letter, by the territory of a locale name ("en_US.UTF-8").
bool territoryUsesLetter(std::string_view name) {
  const size_t underscore = name.find('_');
  if (underscore == std::string_view::npos) return false;
  const std::string_view territory = name.substr(underscore + 1, 2);
  for (std::string_view letterCountry :
       {"US", "CA", "MX", "PH", "CL", "CO", "VE", "PR", "CR", "GT", "SV", "NI", "PA", "DO"}) {
    if (territory == letterCountry) return true;
  }
  return false;
}

std::string environmentPaperLocale() {
  // The first variable that is set and not empty decides.
  for (const char* variable : {"LC_ALL", "LC_PAPER", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return value;
  }
  return "C";
}

}  // namespace

PaperSize paperForLocale(std::string_view localeName) {
  const std::string name = localeName.empty() ? environmentPaperLocale() : std::string(localeName);
  // The locale's own paper height (mm) is the authority when the locale is installed; its
  // name's territory decides otherwise.
  if (locale_t locale = newlocale(LC_PAPER_MASK, name.c_str(), locale_t(0))) {
    // For this item glibc returns the number itself in the pointer, so it is converted and never
    // dereferenced.
    const auto height = static_cast<int>(reinterpret_cast<intptr_t>(nl_langinfo_l(_NL_PAPER_HEIGHT, locale)));
    freelocale(locale);
    // 279 mm is Letter's 11 inches. C and POSIX name no country, so their height is passed over
    // and they end as A4.
    if (name != "C" && name != "POSIX" && height > 0) return height == 279 ? letter() : a4();
  }
  return territoryUsesLetter(name) ? letter() : a4();
}

bool isValidQueueName(std::string_view queue) {
  if (queue.empty() || queue.size() > 127) return false;
  for (char c : queue) {
    const auto byte = static_cast<unsigned char>(c);
    // Also refuses every byte of a non-ASCII UTF-8 character.
    if (byte <= ' ' || byte >= 0x7F) return false;
    if (c == '/' || c == '\\' || c == '#' || c == '?' || c == '\'' || c == '"' || c == ',') return false;
  }
  return true;
}

std::string defaultDeviceLine() {
  const std::string queue = spoolerDefaultQueue();
  return queue.empty() ? std::string() : queue + ",CUPS," + queue;
}

}  // namespace platform::printer
