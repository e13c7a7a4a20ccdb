// Rounds the edges of solids in a process of its own, so that the program can round several
// at once: the kernel's blend function keeps its working values in statics that fillets running
// side by side in one process would overwrite.
//
// One solid per run: the solid comes on standard input in the kernel's binary form; the argument
// "all" rounds every edge, "rim" keeps the foot's straight edges sharp
// (`geometry::filletShapeEdges`). A further radius index tries the radii from that one on, as
// many as a last argument says (one without it), in turn, so that the radii of one solid can be
// tried side by side. Exit 0 writes the rounded solid of the first radius that fits to standard
// output in the same form; exit 1 means no radius fits; any other ending means the helper failed.
//
// Many solids per run, with the argument "serve", so that the start of a process is paid once:
// each request on standard input is a line "all|rim FIRST COUNT SIZE" followed by SIZE bytes of
// solid; each answer on standard output is a line "CODE SIZE" (the exit codes above) followed by
// SIZE bytes of rounded solid. The helper exits at the end of its input, and with code 2 on a
// request it cannot read.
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

constexpr int rounded = 0;
constexpr int notFilleted = 1;
constexpr int failed = 2;

// The whole number in `text` when it lies in [min, max] and nothing else follows.
std::optional<int> numberIn(const std::string& text, int min, int max)
{
  for (int k = min; k <= max; ++k) {
    if (std::to_string(k) == text)
      return k;
  }
  return std::nullopt;
}

struct Request
{
  bool allEdges = true;
  int first = 0;
  int count = geometry::filletRadiusCount;
};

// The request of the words `edges`, `first` and `count` (the latter two optional), when valid.
std::optional<Request> requestOf(const std::string& edges, const std::string* first,
                                 const std::string* count)
{
  constexpr int radii = geometry::filletRadiusCount;
  if (edges != "all" && edges != "rim")
    return std::nullopt;
  Request request;
  request.allEdges = edges == "all";
  if (first) {
    const std::optional<int> index = numberIn(*first, 0, radii - 1);
    const std::optional<int> run = count ? numberIn(*count, 1, radii) : 1;
    if (!index || !run || *index + *run > radii)
      return std::nullopt;
    request.first = *index;
    request.count = *run;
  }
  return request;
}

// Rounds the solid in `binarySolid` as `request` asks: the exit code and the rounded solid.
std::pair<int, std::string> answer(const Request& request, const std::string& binarySolid)
{
  try {
    // The binary form refers back to earlier parts by stream position, so it is read from memory.
    std::istringstream input(binarySolid);
    TopoDS_Shape solid;
    BinTools::Read(solid, input);
    if (solid.IsNull())
      return { failed, std::string() };
    const TopoDS_Shape shape =
      geometry::filletShapeEdges(solid, request.allEdges, request.first, request.count);
    if (shape.IsNull())
      return { notFilleted, std::string() };
    std::ostringstream output;
    BinTools::Write(shape, output);
    return { rounded, output.str() };
  } catch (const Standard_Failure& failure) {
    std::fprintf(stderr, "sorvane-fillet: %s\n", failure.GetMessageString());
    return { failed, std::string() };
  }
}

int serve()
{
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string edges, first, count, size;
    words >> edges >> first >> count >> size;
    const std::optional<Request> request = requestOf(edges, &first, &count);
    if (!request || !words.eof() || size.empty() ||
        size.find_first_not_of("0123456789") != std::string::npos)
      return failed;
    const std::size_t bytes = std::stoul(size);
    std::string solid(bytes, '\0');
    if (!std::cin.read(solid.data(), static_cast<std::streamsize>(bytes)))
      return failed;
    const auto [code, shape] = answer(*request, solid);
    std::cout << code << ' ' << shape.size() << '\n' << shape;
    if (!std::cout.flush())
      return failed;
  }
  return std::cin.eof() ? rounded : failed;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc == 2 && std::strcmp(argv[1], "serve") == 0)
    return serve();
  const std::string first = argc >= 3 ? argv[2] : std::string();
  const std::string count = argc >= 4 ? argv[3] : std::string();
  const std::optional<Request> request =
    argc >= 2 && argc <= 4
      ? requestOf(argv[1], argc >= 3 ? &first : nullptr, argc >= 4 ? &count : nullptr)
      : std::nullopt;
  if (!request) {
    std::fprintf(stderr,
                 "usage: sorvane-fillet all|rim [first 0-%d [count]] < solid > rounded\n"
                 "       sorvane-fillet serve < requests > answers\n",
                 geometry::filletRadiusCount - 1);
    return failed;
  }
  const auto [code, shape] =
    answer(*request, std::string(std::istreambuf_iterator<char>(std::cin), {}));
  std::cout << shape;
  std::cout.flush();
  return code == rounded && !std::cout ? failed : code;
}
