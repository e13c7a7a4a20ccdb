// Builds printable gum pieces in a process of its own, so that the print export's workers do not
// meet in the modelling kernel, whose error handlers all pass one process-wide lock.
//
// Each request on standard input is a line "piece SIZE" followed by SIZE bytes: the piece's
// boundary rows and cut planes (`geometry::gumPieceRequest`). Each answer on standard output is
// a line "CODE SIZE" followed by SIZE bytes: code 0 with the piece's meshes
// (`geometry::gumPieceMesh`), 1 when the rows span no surface, 2 when the kernel failed on the
// piece (the program then builds it itself, and reports the failure as it always does). The
// helper exits at the end of its input, and with code 2 on a request it cannot read.
#include "geometry/gum/createPrintGumSurface.h"
#include "geometry/gum/printGumWire.h"
#include "geometry/keepLargeAllocationsInHeap.h"
#include "geometry/occt/BoundaryCurveCache.h"

#include <Standard_Failure.hxx>

#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

namespace {

constexpr int built = 0;
constexpr int noPiece = 1;
constexpr int failed = 2;

std::pair<int, std::string> answer(const std::string& request, geometry::BoundaryCurveCache& curves)
{
  geometry::BoundaryList boundaries;
  std::vector<osg::Vec4f> cuts;
  if (!geometry::readGumPieceRequest(request, boundaries, cuts))
    return { failed, std::string() };
  try {
    const osg::ref_ptr<osg::Geode> piece =
      geometry::createPrintGumSurface(boundaries, cuts, &curves);
    if (!piece)
      return { noPiece, std::string() };
    std::optional<std::string> mesh = geometry::gumPieceMesh(*piece);
    return mesh ? std::make_pair(built, std::move(*mesh)) : std::make_pair(failed, std::string());
  } catch (const Standard_Failure&) {
  } catch (const std::exception&) {
  }
  return { failed, std::string() };
}

} // namespace

int main(int argc, char**)
{
  if (argc != 1) {
    std::fprintf(stderr, "usage: sorvane-printgum < requests > answers\n");
    return failed;
  }
  geometry::keepLargeAllocationsInHeap();
  std::ios::sync_with_stdio(false);
  // Rows shared by several pieces and steps are interpolated once, as in the program.
  geometry::BoundaryCurveCache curves;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string word, size;
    words >> word >> size;
    if (word != "piece" || !words.eof() || size.empty() || size.size() > 10 ||
        size.find_first_not_of("0123456789") != std::string::npos)
      return failed;
    std::string request(std::stoul(size), '\0');
    if (!std::cin.read(request.data(), static_cast<std::streamsize>(request.size())))
      return failed;
    const auto [code, mesh] = answer(request, curves);
    std::cout << code << ' ' << mesh.size() << '\n' << mesh;
    if (!std::cout.flush())
      return failed;
  }
  return std::cin.eof() ? built : failed;
}
