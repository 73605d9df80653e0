// cantavo-render: the parser engine in a process of its own. On Linux it caps
// its own memory and processor time first, so that no markup can take more
// than the caller allows, and shuts itself in a sandbox before it reads the
// markup, so that markup that takes over the parser can do no more than the
// parser does; the caller also bounds the wall-clock time and treats any end
// but a clean exit as a failed render.
//
//   cantavo-render text    markup on stdin, its innerText on stdout
//   cantavo-render links   a page on stdin, its raw links on stdout (see below)
//
// Links are NUL-terminated records: first "+" and the first <base href>, or
// "-" when there is none; then every href. Attribute values never hold NUL.
#include "html/engine/InnerText.h"
#include "html/engine/LinkScan.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include "render/Sandbox.h"

#include <sys/resource.h>
#endif

namespace {

#ifdef _WIN32
// Windows has no per-process limits of this kind; the caller's wall-clock
// limit still applies. Standard streams must not translate line ends.
bool CapResources() {
  return _setmode(_fileno(stdin), _O_BINARY) != -1 && _setmode(_fileno(stdout), _O_BINARY) != -1;
}
#else
constexpr rlim_t kAddressSpaceLimit = rlim_t(1) << 30;
constexpr rlim_t kProcessorSecondsLimit = 4;

bool CapResources() {
  const rlimit memory{kAddressSpaceLimit, kAddressSpaceLimit};
  const rlimit processor{kProcessorSecondsLimit, kProcessorSecondsLimit};
  const rlimit noCore{0, 0};
  return setrlimit(RLIMIT_AS, &memory) == 0 && setrlimit(RLIMIT_CPU, &processor) == 0 &&
         setrlimit(RLIMIT_CORE, &noCore) == 0;
}
#endif

// perror would dup standard error, which the sandbox does not allow.
void Complain(const char* what) {
  std::fprintf(stderr, "cantavo-render: %s: %s\n", what, std::strerror(errno));
}

bool ReadAll(std::FILE* in, std::string& bytes) {
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.append(buffer, n);
  return !std::ferror(in);
}

bool WriteAll(std::FILE* out, std::string_view bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size() && std::fflush(out) == 0;
}

std::string FrameLinks(const render::RawLinks& links) {
  std::string out = links.hasBase ? "+" + links.baseHref : "-";
  out += '\0';
  for (const std::string& href : links.hrefs) {
    out += href;
    out += '\0';
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (!CapResources()) {
    Complain("cannot set resource limits");
    return 3;
  }
  const std::string_view mode = argc == 2 ? argv[1] : "";
  if (mode != "text" && mode != "links") {
    std::fputs("usage: cantavo-render text|links < markup\n", stderr);
    return 2;
  }
  // Buffered, the streams would ask the kernel on first use what they are
  // connected to, which the sandbox does not allow; the reads and writes here
  // are large anyway.
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
#ifndef _WIN32
  if (!render_sandbox::Enter()) {
    Complain("cannot enter the sandbox");
    return 3;
  }
#endif
  try {
    std::string input;
    if (!ReadAll(stdin, input)) {
      Complain("cannot read the markup");
      return 3;
    }
    const std::string output =
        mode == "text" ? render::BodyInnerText(input) : FrameLinks(render::ScanLinks(input));
    if (!WriteAll(stdout, output)) {
      Complain("cannot write the result");
      return 3;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cantavo-render: %s\n", e.what());
    return 3;
  }
  return 0;
}
