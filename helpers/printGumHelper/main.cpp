// Builds printable gum pieces in a process of its own, so that the print export's workers do not
// meet in the modelling kernel, whose error handlers all pass one process-wide lock.
//
// Requests and answers travel on the descriptor `platform::helperChannelFd`; standard output goes
// to the diagnostic output with the libraries' notices. Each request is a line "piece SIZE"
// followed by SIZE bytes: the piece's boundary rows and cut planes (`geometry::gumPieceRequest`).
// Each answer is a line "CODE SIZE" followed by SIZE bytes: code 0 with the piece's meshes
// (`geometry::gumPieceMesh`), 1 when the rows span no surface, 2 when the kernel failed on the
// piece (the program then builds it itself, and reports the failure as it always does; the
// failure is told on the diagnostic output here too). The helper exits at the end of its input,
// and with code 2 on a request it cannot read.
#include "geometry/gum/createPrintGumSurface.h"
#include "geometry/gum/printGumMessages.h"
#include "geometry/occt/BoundaryCurveCache.h"
#include "geometry/occt/failureOf.h"
#include "platform/helperRequests.h"
#include "platform/keepLargeAllocationsInHeap.h"

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

namespace {

constexpr int built = 0;
constexpr int noPiece = 1;
constexpr int failed = 2;

platform::HelperAnswer answer(const std::string& request, geometry::BoundaryCurveCache& curves)
{
  geometry::BoundaryList boundaries;
  std::vector<osg::Vec4f> cuts;
  if (!geometry::readGumPieceRequest(request, boundaries, cuts))
    return { failed, std::string() };
  platform::HelperAnswer result{ failed, std::string() };
  const std::optional<std::string> failure = geometry::failureOf([&] {
    const osg::ref_ptr<osg::Geode> piece =
      geometry::createPrintGumSurface(boundaries, cuts, &curves);
    if (!piece) {
      result = { noPiece, std::string() };
      return;
    }
    std::optional<std::string> mesh = geometry::gumPieceMesh(*piece);
    if (mesh)
      result = { built, std::move(*mesh) };
    else
      std::fprintf(stderr, "sorvane-printgum: piece mesh not written\n");
  });
  if (failure)
    std::fprintf(stderr, "sorvane-printgum: %s\n", failure->c_str());
  return result;
}

} // namespace

int main(int argc, char**)
{
  if (argc != 1) {
    std::fprintf(stderr, "usage: sorvane-printgum 3<>channel\n");
    return failed;
  }
  platform::keepLargeAllocationsInHeap();
  // Rows shared by several pieces and steps are interpolated once, as in the program.
  geometry::BoundaryCurveCache curves;
  return platform::serveHelperRequests(
    [&curves](const std::string& line,
              platform::HelperRequestReader& input) -> std::optional<platform::HelperAnswer> {
      std::istringstream words(line);
      std::string word, size;
      words >> word >> size;
      const std::optional<std::size_t> bytes = platform::byteCount(size);
      if (word != "piece" || !words.eof() || !bytes)
        return std::nullopt;
      const std::optional<std::string> request = input.readBytes(*bytes);
      if (!request)
        return std::nullopt;
      return answer(*request, curves);
    },
    failed);
}
