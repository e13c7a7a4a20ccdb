// Loading a case into the design model, as opening a case does, with the time of each part:
// scene read (case file decoded, "ive" scene read), teeth (quadrants, attachments, colours),
// collision set-up (pair detectors with their first query, jaw frames, arch curves) and gums
// (border sets, updaters, pieces from the stored gum points, the full update of moved jaws).
// Usage: designLoadBench [case file ...]; without arguments the sample and the staged fixture.
#include "app/CaseFile.h"
#include "design/OSGDesignModel.h"
#include "design/checkCaseScene.h"
#include "design/readCaseScene.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int runs = 5;

struct Timing
{
  double read = 0;
  double teeth = 0;
  double collision = 0;
  double gums = 0;
  double total() const { return read + teeth + collision + gums; }
};

double lap(QElapsedTimer& clock)
{
  const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  clock.restart();
  return ms;
}

bool loadOnce(const QString& path, Timing& timing)
{
  QElapsedTimer clock;
  clock.start();
  const CaseFile::DecodeResult file = CaseFile::readFile(path);
  if (!file.ok())
    return false;
  osg::ref_ptr<osg::Node> scene = design::readCaseScene(file.record.sceneData);
  if (!scene || !design::checkCaseScene(scene).isEmpty())
    return false;
  timing.read = lap(clock);

  bool modified = false;
  osg::ref_ptr<OSGDesignModel> model = new OSGDesignModel(nullptr, &modified);
  model->buildTeethFromScene(scene, nullptr);
  timing.teeth = lap(clock);
  model->buildGumFromScene(scene, nullptr);
  timing.gums = lap(clock);
  model->computeArchReferences(nullptr);
  timing.collision = lap(clock);
  model->updateMovedGums(nullptr);
  timing.gums += lap(clock);
  return true;
}

double median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  QStringList paths = app.arguments().mid(1);
  if (paths.isEmpty())
    paths << QStringLiteral(SAMPLE_CASE_FILE) << QStringLiteral(STAGED_CASE_FILE);

  for (const QString& path : paths) {
    std::vector<Timing> timings(runs);
    for (Timing& timing : timings) {
      if (!loadOnce(path, timing)) {
        std::fprintf(stderr, "%s: cannot be loaded\n", qPrintable(path));
        return 1;
      }
    }
    const auto part = [&timings](double Timing::*field) {
      std::vector<double> values;
      for (const Timing& timing : timings)
        values.push_back(timing.*field);
      return median(values);
    };
    std::vector<double> totals;
    for (const Timing& timing : timings)
      totals.push_back(timing.total());
    std::printf("%s (median of %d loads)\n", qPrintable(path), runs);
    std::printf("  scene read      %8.1f ms\n", part(&Timing::read));
    std::printf("  teeth           %8.1f ms\n", part(&Timing::teeth));
    std::printf("  collision set-up%8.1f ms\n", part(&Timing::collision));
    std::printf("  gums            %8.1f ms\n", part(&Timing::gums));
    std::printf("  total           %8.1f ms\n", median(totals));
  }
  return 0;
}
