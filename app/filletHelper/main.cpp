// Rounds the edges of solids, and makes the solids of attachments, in a process of its own, so
// that the program can run several at once: the kernel's blend function keeps its working values
// in statics that fillets running side by side in one process would overwrite, and the projection
// an attachment's solid starts from takes a lock of the kernel's on every step, which threads
// making solids side by side in one process queue up for.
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
// solid, or a line "prism HEIGHT FACE WIRE" followed by FACE bytes of face and WIRE bytes of wire
// (`geometry::makeWirePrism` of them, HEIGHT in decimal); each answer on standard output is a line
// "CODE SIZE" (the exit codes above; 1 for a prism: no solid) followed by SIZE bytes of solid. The
// helper exits at the end of its input, and with code 2 on a request it cannot read.
#include "geometry/keepLargeAllocationsInHeap.h"
#include "geometry/occt/filletShapeEdges.h"
#include "geometry/occt/makeWirePrism.h"

#include <BinTools.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Shape.hxx>

#include <cstdio>
#include <cstdlib>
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

// The shape in the kernel's binary form; it refers back to earlier parts by stream position, so
// it is read from memory.
TopoDS_Shape shapeOf(const std::string& binary)
{
  std::istringstream input(binary);
  TopoDS_Shape shape;
  BinTools::Read(shape, input);
  return shape;
}

// The answer for a solid made: its code and the solid in binary form (none when null).
std::pair<int, std::string> solidAnswer(const TopoDS_Shape& shape, int nullCode)
{
  if (shape.IsNull())
    return { nullCode, std::string() };
  std::ostringstream output;
  BinTools::Write(shape, output);
  return { rounded, output.str() };
}

// Rounds the solid in `binarySolid` as `request` asks: the exit code and the rounded solid.
std::pair<int, std::string> answer(const Request& request, const std::string& binarySolid)
{
  try {
    const TopoDS_Shape solid = shapeOf(binarySolid);
    if (solid.IsNull())
      return { failed, std::string() };
    return solidAnswer(
      geometry::filletShapeEdges(solid, request.allEdges, request.first, request.count),
      notFilleted);
  } catch (const Standard_Failure& failure) {
    std::fprintf(stderr, "sorvane-fillet: %s\n", failure.GetMessageString());
    return { failed, std::string() };
  }
}

// The prism of the wire on the face; a kernel error is no solid, as in the program, where the
// attachment then does not fit.
std::pair<int, std::string> prismAnswer(double height, const std::string& face,
                                        const std::string& wire)
{
  try {
    const TopoDS_Shape patch = shapeOf(face);
    const TopoDS_Shape outline = shapeOf(wire);
    if (patch.IsNull() || outline.IsNull())
      return { failed, std::string() };
    return solidAnswer(geometry::makeWirePrism(patch, outline, height), notFilleted);
  } catch (const Standard_Failure&) {
    return { notFilleted, std::string() };
  }
}

// The byte count in `text`, when it is one.
std::optional<std::size_t> sizeOf(const std::string& text)
{
  if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return std::stoul(text);
}

// `bytes` bytes of standard input, when they come.
std::optional<std::string> readBytes(std::size_t bytes)
{
  std::string data(bytes, '\0');
  if (!std::cin.read(data.data(), static_cast<std::streamsize>(bytes)))
    return std::nullopt;
  return data;
}

// The answer to the prism request of the words after "prism" in `words`; none when unreadable.
std::optional<std::pair<int, std::string>> servePrism(std::istringstream& words)
{
  std::string heightText, faceSize, wireSize;
  words >> heightText >> faceSize >> wireSize;
  const std::optional<std::size_t> faceBytes = sizeOf(faceSize);
  const std::optional<std::size_t> wireBytes = sizeOf(wireSize);
  char* end = nullptr;
  const double height = std::strtod(heightText.c_str(), &end);
  if (!words.eof() || heightText.empty() || *end != '\0' || !faceBytes || !wireBytes)
    return std::nullopt;
  const std::optional<std::string> face = readBytes(*faceBytes);
  const std::optional<std::string> wire = face ? readBytes(*wireBytes) : std::nullopt;
  if (!wire)
    return std::nullopt;
  return prismAnswer(height, *face, *wire);
}

// The answer to the fillet request `edges` and the rest of its words; none when unreadable.
std::optional<std::pair<int, std::string>> serveFillet(const std::string& edges,
                                                       std::istringstream& words)
{
  std::string first, count, size;
  words >> first >> count >> size;
  const std::optional<Request> request = requestOf(edges, &first, &count);
  const std::optional<std::size_t> bytes = sizeOf(size);
  if (!request || !words.eof() || !bytes)
    return std::nullopt;
  const std::optional<std::string> solid = readBytes(*bytes);
  if (!solid)
    return std::nullopt;
  return answer(*request, *solid);
}

int serve()
{
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    const std::optional<std::pair<int, std::string>> reply =
      kind == "prism" ? servePrism(words) : serveFillet(kind, words);
    if (!reply)
      return failed;
    std::cout << reply->first << ' ' << reply->second.size() << '\n' << reply->second;
    if (!std::cout.flush())
      return failed;
  }
  return std::cin.eof() ? rounded : failed;
}

} // namespace

int main(int argc, char** argv)
{
  geometry::keepLargeAllocationsInHeap();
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
