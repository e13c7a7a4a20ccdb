// Rounds the edges of solids, and makes the solids of attachments, in a process of its own, so
// that the program can run several at once: the kernel's blend function keeps its working values
// in statics that fillets running side by side in one process would overwrite, and the projection
// an attachment's solid starts from takes a lock of the kernel's on every step, which threads
// making solids side by side in one process queue up for.
//
// One run serves solid after solid, so that the start of a process is paid once. Requests and
// answers travel on the descriptor `platform::helperChannelFd`; standard output goes to the
// diagnostic output with the libraries' notices. Each request is a line "all|rim FIRST COUNT SIZE"
// followed by SIZE bytes of solid in the kernel's binary form: "all" rounds every edge, "rim"
// keeps the foot's straight edges sharp (`geometry::filletShapeEdges`), trying COUNT radii from
// the radius index FIRST in turn, so that the radii of one solid can be tried side by side. Or a
// line "prism HEIGHT FACE WIRE" followed by FACE bytes of face and WIRE bytes of wire
// (`geometry::makeWirePrism` of them, HEIGHT in decimal). Each answer is a line "CODE SIZE"
// followed by SIZE bytes: code 0 with the rounded solid (or the prism) in binary form, 1 when no
// radius fits (or no prism comes out), 2 when the helper failed on the solid. The helper exits at
// the end of its input, and with code 2 on a request it cannot read.
#include "geometry/occt/failureOf.h"
#include "geometry/occt/filletShapeEdges.h"
#include "geometry/occt/makeWirePrism.h"
#include "platform/helperRequests.h"
#include "platform/keepLargeAllocationsInHeap.h"

#include <BinTools.hxx>
#include <TopoDS_Shape.hxx>

#include <cstdio>
#include <cstdlib>
#include <functional>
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
  int count = 1;
};

// The request of the words `edges`, `first` and `count`, when valid.
std::optional<Request> requestOf(const std::string& edges, const std::string& first,
                                 const std::string& count)
{
  constexpr int radii = geometry::filletRadiusCount;
  if (edges != "all" && edges != "rim")
    return std::nullopt;
  const std::optional<int> index = numberIn(first, 0, radii - 1);
  const std::optional<int> run = numberIn(count, 1, radii);
  if (!index || !run || *index + *run > radii)
    return std::nullopt;
  return Request{ edges == "all", *index, *run };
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
platform::HelperAnswer solidAnswer(const TopoDS_Shape& shape, int nullCode)
{
  if (shape.IsNull())
    return { nullCode, std::string() };
  std::ostringstream output;
  BinTools::Write(shape, output);
  return { rounded, output.str() };
}

// What `work` answers; when it throws, the answer `failureCode` without a solid, and what was
// thrown is told on the diagnostic output after `told`.
platform::HelperAnswer answerGuarded(const char* told, int failureCode,
                                     const std::function<platform::HelperAnswer()>& work)
{
  platform::HelperAnswer answer{ failureCode, std::string() };
  if (const std::optional<std::string> failure = geometry::failureOf([&] { answer = work(); }))
    std::fprintf(stderr, "sorvane-fillet: %s%s\n", told, failure->c_str());
  return answer;
}

// Rounds the solid in `binarySolid` as `request` asks.
platform::HelperAnswer filletAnswer(const Request& request, const std::string& binarySolid)
{
  return answerGuarded("", failed, [&]() -> platform::HelperAnswer {
    const TopoDS_Shape solid = shapeOf(binarySolid);
    if (solid.IsNull()) {
      std::fprintf(stderr, "sorvane-fillet: no solid in the request\n");
      return { failed, std::string() };
    }
    return solidAnswer(
      geometry::filletShapeEdges(solid, request.allEdges, request.first, request.count),
      notFilleted);
  });
}

// The prism of the wire on the face; a kernel error is no solid, as in the program, where the
// attachment then does not fit.
platform::HelperAnswer prismAnswer(double height, const std::string& face, const std::string& wire)
{
  return answerGuarded("attachment solid not made: ", notFilleted, [&]() -> platform::HelperAnswer {
    const TopoDS_Shape patch = shapeOf(face);
    const TopoDS_Shape outline = shapeOf(wire);
    if (patch.IsNull() || outline.IsNull()) {
      std::fprintf(stderr, "sorvane-fillet: no face or wire in the request\n");
      return { failed, std::string() };
    }
    return solidAnswer(geometry::makeWirePrism(patch, outline, height), notFilleted);
  });
}

// The answer to the prism request of the words after "prism" in `words`; none when unreadable.
std::optional<platform::HelperAnswer> servePrism(std::istringstream& words,
                                                 platform::HelperRequestReader& input)
{
  std::string heightText, faceSize, wireSize;
  words >> heightText >> faceSize >> wireSize;
  const std::optional<std::size_t> faceBytes = platform::byteCount(faceSize);
  const std::optional<std::size_t> wireBytes = platform::byteCount(wireSize);
  char* end = nullptr;
  const double height = std::strtod(heightText.c_str(), &end);
  if (!words.eof() || heightText.empty() || *end != '\0' || !faceBytes || !wireBytes)
    return std::nullopt;
  const std::optional<std::string> face = input.readBytes(*faceBytes);
  const std::optional<std::string> wire = face ? input.readBytes(*wireBytes) : std::nullopt;
  if (!wire)
    return std::nullopt;
  return prismAnswer(height, *face, *wire);
}

// The answer to the fillet request `edges` and the rest of its words; none when unreadable.
std::optional<platform::HelperAnswer> serveFillet(const std::string& edges,
                                                  std::istringstream& words,
                                                  platform::HelperRequestReader& input)
{
  std::string first, count, size;
  words >> first >> count >> size;
  const std::optional<Request> request = requestOf(edges, first, count);
  const std::optional<std::size_t> bytes = platform::byteCount(size);
  if (!request || !words.eof() || !bytes)
    return std::nullopt;
  const std::optional<std::string> solid = input.readBytes(*bytes);
  if (!solid)
    return std::nullopt;
  return filletAnswer(*request, *solid);
}

} // namespace

int main(int argc, char**)
{
  if (argc != 1) {
    std::fprintf(stderr, "usage: sorvane-fillet 3<>channel\n");
    return failed;
  }
  platform::keepLargeAllocationsInHeap();
  return platform::serveHelperRequests(
    [](const std::string& line, platform::HelperRequestReader& input) {
      std::istringstream words(line);
      std::string kind;
      words >> kind;
      return kind == "prism" ? servePrism(words, input) : serveFillet(kind, words, input);
    },
    failed);
}
