// Printer device contexts: CreateDC for the "PDF" driver (the port is the output file) and the
// "CUPS" driver (the port is a spooler queue), and the printer escapes that move a document
// through STARTDOC, NEWFRAME, ENDDOC and ABORTDOC. Pages are drawn on a cairo PDF surface kept in
// memory; ENDDOC writes the file whole or hands it to the spooler, so a failed or abandoned
// job leaves nothing behind.
#include <cairo-pdf.h>
#include <cairo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/printer/PrintJob.h"
#include "platform/gdi/printer/PrintSpooler.h"
#include "platform/kernel/AtomicFile.h"
#include "platform/kernel/CodePage.h"
#include "platform/kernel/DosPath.h"

namespace platform::printer {
namespace {

enum class Destination { File, Spooler };
enum class Stage { BeforeDocument, Printing, Finished };

// Where cairo writes the PDF; owned by the surface (freed with it), so late writes while the
// surface finishes never reach a freed job.
struct PdfBytes {
  std::string bytes;
};

void freePdfBytes(void* data) {
  delete static_cast<PdfBytes*>(data);
}

cairo_status_t appendPdfBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<PdfBytes*>(closure)->bytes.append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

const cairo_user_data_key_t pdfBytesKey{};

struct Job {
  Destination destination = Destination::File;
  std::string target;  // the Linux path of the file, or the queue
  cairo_surface_t* surface = nullptr;
  PdfBytes* pdf = nullptr;
  Stage stage = Stage::BeforeDocument;
  std::string title;
};

std::map<HDC, std::unique_ptr<Job>>& jobs() {
  static std::map<HDC, std::unique_ptr<Job>> all;
  return all;
}

Job* findJob(HDC dc) {
  auto found = jobs().find(dc);
  return found == jobs().end() ? nullptr : found->second.get();
}

bool sameDriver(LPCSTR driver, const char* name) {
  return driver && sameTextIgnoringCase(driver, name);
}

// The output file of the PDF driver: a DOS name whose folder exists and which is no folder itself.
std::string pdfTarget(LPCSTR port) {
  if (!port || !*port) return {};
  const std::string path = dosToLinuxPath(port);
  if (path.empty()) return {};
  struct stat info {};
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return {};
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return {};
  if (access(folder.c_str(), W_OK | X_OK) != 0) return {};
  return path;
}

bool queueReady(const std::string& queue) {
  return spoolerQueueState(queue) == QueueState::Ready;
}

int submitToSpooler(const Job& job) {
  const std::string title = ansiToUtf8(job.title.empty() ? "Document" : job.title);
  return spoolerSubmit(job.target, title, job.pdf->bytes) ? 1 : SP_ERROR;
}

int startDocument(Job& job, int inputSize, LPCSTR input) {
  if (job.stage != Stage::BeforeDocument) return SP_ERROR;
  if (input && inputSize > 0) job.title.assign(input, strnlen(input, static_cast<size_t>(inputSize)));
  // A queue may have gone or stopped since CreateDC: refuse the document rather than lose its pages.
  if (job.destination == Destination::Spooler && !queueReady(job.target)) return SP_ERROR;
  if (!job.title.empty()) {
    cairo_pdf_surface_set_metadata(job.surface, CAIRO_PDF_METADATA_TITLE, ansiToUtf8(job.title).c_str());
  }
  job.stage = Stage::Printing;
  return 1;
}

int endDocument(Job& job) {
  if (job.stage != Stage::Printing) return SP_ERROR;
  job.stage = Stage::Finished;
  cairo_surface_finish(job.surface);
  if (cairo_surface_status(job.surface) != CAIRO_STATUS_SUCCESS) return SP_ERROR;
  if (job.destination == Destination::Spooler) return submitToSpooler(job);
  return replaceFileAtomically(job.target, job.pdf->bytes) ? 1 : SP_OUTOFDISK;
}

}  // namespace
}  // namespace platform::printer

using namespace platform::printer;

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const void* initData) {
  (void)device;
  (void)initData;
  auto job = std::make_unique<Job>();
  if (sameDriver(driver, "PDF")) {
    job->destination = Destination::File;
    job->target = pdfTarget(port);
  } else if (sameDriver(driver, "CUPS")) {
    job->destination = Destination::Spooler;
    if (port && queueReady(port)) job->target = port;
  } else {
    return 0;
  }
  if (job->target.empty()) return 0;

  const PaperSize paper = paperForLocale();
  job->pdf = new PdfBytes;
  job->surface =
      cairo_pdf_surface_create_for_stream(appendPdfBytes, job->pdf, paper.widthPoints, paper.heightPoints);
  if (cairo_surface_set_user_data(job->surface, &pdfBytesKey, job->pdf, freePdfBytes) !=
      CAIRO_STATUS_SUCCESS) {
    delete job->pdf;
    cairo_surface_destroy(job->surface);
    return 0;
  }
  if (cairo_surface_status(job->surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(job->surface);
    return 0;
  }

  platform::gdi::DeviceSetup setup;
  setup.dotsPerInchX = DOTS_PER_INCH;
  setup.dotsPerInchY = DOTS_PER_INCH;
  setup.technology = DT_RASPRINTER;
  setup.width = paper.width;
  setup.height = paper.height;
  setup.bitsPerPixel = 24;
  setup.pixelAligned = false;
  HDC dc = platform::gdi::createDeviceContext(job->surface, setup);
  if (!dc) {
    cairo_surface_destroy(job->surface);
    return 0;
  }
  // The DC draws in device units; the PDF surface measures in points.
  cairo_scale(platform::gdi::cairoContext(dc), 72.0 / DOTS_PER_INCH, 72.0 / DOTS_PER_INCH);
  platform::gdi::setReleaseHook(dc, [dc] {
    auto found = jobs().find(dc);
    if (found == jobs().end()) return;
    cairo_surface_destroy(found->second->surface);
    jobs().erase(found);
  });
  jobs()[dc] = std::move(job);
  return dc;
}

int Escape(HDC dc, int escape, int inputSize, LPCSTR input, void* output) {
  (void)output;
  Job* job = findJob(dc);
  if (!job) return 0;
  switch (escape) {
    case QUERYESCSUPPORT: {
      if (!input || inputSize < static_cast<int>(sizeof(int16_t))) return 0;
      int asked = 0;
      if (inputSize >= static_cast<int>(sizeof(int))) {
        std::memcpy(&asked, input, sizeof asked);
      } else {
        int16_t shortAsked = 0;
        std::memcpy(&shortAsked, input, sizeof shortAsked);
        asked = shortAsked;
      }
      return (asked == STARTDOC || asked == NEWFRAME || asked == ENDDOC || asked == ABORTDOC ||
              asked == QUERYESCSUPPORT)
                 ? 1
                 : 0;
    }
    case STARTDOC:
      return startDocument(*job, inputSize, input);
    case NEWFRAME:
      if (job->stage != Stage::Printing) return SP_ERROR;
      cairo_show_page(platform::gdi::cairoContext(dc));
      return 1;
    case ENDDOC:
      return endDocument(*job);
    case ABORTDOC:
      if (job->stage != Stage::Printing) return SP_ERROR;
      job->stage = Stage::Finished;
      return 1;
    default:
      return 0;
  }
}
