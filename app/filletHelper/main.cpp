// Rounds the edges of one solid in a process of its own, so that the program can round several
// at once: the kernel's blend function keeps its working values in statics that fillets running
// side by side in one process would overwrite. The solid comes on standard input in the kernel's
// binary form; the argument "all" rounds every edge, "rim" keeps the foot's straight edges sharp
// (`geometry::filletShapeEdges`). A further radius index tries the radii from that one on, as
// many as a last argument says (one without it), in turn,
// so that the radii of one solid can be tried side by side. Exit 0 writes the rounded solid of
// the first radius that fits to standard output in the same form; exit 1 means no radius fits;
// any other ending means the helper failed.
#include "geometry/occt/filletShapeEdges.h"

#include <BinTools.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Shape.hxx>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

namespace {

constexpr int notFilleted = 1;
constexpr int failed = 2;

// The whole number in `text` when it lies in [min, max] and nothing else follows.
std::optional<int> numberIn(const char* text, int min, int max)
{
  for (int k = min; k <= max; ++k) {
    if (std::to_string(k) == text)
      return k;
  }
  return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
  constexpr int radii = geometry::filletRadiusCount;
  const bool edgesGiven =
    argc >= 2 && (std::strcmp(argv[1], "all") == 0 || std::strcmp(argv[1], "rim") == 0);
  const std::optional<int> first = argc >= 3 ? numberIn(argv[2], 0, radii - 1) : 0;
  const std::optional<int> count =
    argc >= 4 ? numberIn(argv[3], 1, radii) : std::optional<int>(argc == 3 ? 1 : radii);
  if (!edgesGiven || argc > 4 || !first || !count || *first + *count > radii) {
    std::fprintf(stderr, "usage: sorvane-fillet all|rim [first 0-%d [count]] < solid > rounded\n",
                 radii - 1);
    return failed;
  }
  const bool allEdges = std::strcmp(argv[1], "all") == 0;
  try {
    // The binary form refers back to earlier parts by stream position, so it is read from memory.
    std::istringstream input(std::string(std::istreambuf_iterator<char>(std::cin), {}));
    TopoDS_Shape solid;
    BinTools::Read(solid, input);
    if (solid.IsNull())
      return failed;
    const TopoDS_Shape rounded = geometry::filletShapeEdges(solid, allEdges, *first, *count);
    if (rounded.IsNull())
      return notFilleted;
    BinTools::Write(rounded, std::cout);
    std::cout.flush();
    return std::cout ? 0 : failed;
  } catch (const Standard_Failure& failure) {
    std::fprintf(stderr, "sorvane-fillet: %s\n", failure.GetMessageString());
    return failed;
  }
}
