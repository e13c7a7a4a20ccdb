#include "printFixture.h"

#include "output/print/PrintExport.h"
#include "output/print/printModels.h"
#include "platform/OwnFileWriter.h"
// After the mesh library's headers, whose names the kernel's would shadow.
#include "output/print/SurfaceText.h"

#include <OpenMesh/Core/IO/MeshIO.hh>

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Steps nobody watches: the export runs as fast as it can.
class SilentProgress : public PrintProgress
{
public:
  void setRange(int) override {}
  void setText(const QString&) override {}
  void advance() override {}
  bool cancelRequested() const override { return false; }
};

// A case ready to print: loaded, both labels placed, the attachments cleaned as the export's
// preparation does.
struct LabelledCase
{
  explicit LabelledCase(const QString& path, const QVector<double>& stepCounts)
    : printed(loadPrintCase(path, stepCounts))
  {
    if (!printed.model)
      return;
    upperLabel = placeLabel(firstTooth(*printed.model, false));
    lowerLabel = placeLabel(firstTooth(*printed.model, true));
    output::mergeAttachments(*printed.model, {});
  }

  std::unique_ptr<PrintExport> exporter(const QString& folder) const
  {
    return std::make_unique<PrintExport>(*printed.model, printed.stages, upperLabel.get(),
                                         lowerLabel.get(), folder);
  }

  PrintCase printed;
  osg::ref_ptr<SurfaceText> upperLabel;
  osg::ref_ptr<SurfaceText> lowerLabel;
};

LabelledCase& sample()
{
  static LabelledCase loaded(SAMPLE_CASE_FILE, { 10 });
  return loaded;
}

PrintRange sampleRange()
{
  PrintRange range;
  range.endStep = range.printCount = 10;
  return range;
}

constexpr int benchStep = 5;

// One upper jaw-step as the export makes it, on the calling thread: pose, gum, label, repair,
// bytes and the checked write. Each iteration is the first step of a fresh export, so it also
// sets up the gum workshop and builds the pieces every step of the jaw shares.
void BM_PrintJawStep(benchmark::State& state)
{
  LabelledCase& loaded = sample();
  if (!loaded.printed.model) {
    state.SkipWithError("sample not readable");
    return;
  }
  QTemporaryDir folder;
  const QString path = folder.filePath("U05.stl");
  for (auto _ : state) {
    std::unique_ptr<PrintExport> exporter = loaded.exporter(folder.path());
    platform::OwnFileWriter::write(path, exporter->jawStepBytes(benchStep, true, sampleRange()));
  }
}
BENCHMARK(BM_PrintJawStep)->Unit(benchmark::kMillisecond)->UseRealTime();

// Upper jaw-steps 1 to 6 one after the other, each after the one before it on the same export:
// what each further file of an export costs on one thread. Every iteration is a step not built
// before, as in an export.
void BM_PrintJawStepAfterAnother(benchmark::State& state)
{
  LabelledCase& loaded = sample();
  if (!loaded.printed.model) {
    state.SkipWithError("sample not readable");
    return;
  }
  QTemporaryDir folder;
  std::unique_ptr<PrintExport> exporter = loaded.exporter(folder.path());
  exporter->jawStepBytes(0, true, sampleRange());
  const QString path = folder.filePath("U.stl");
  int step = 0;
  for (auto _ : state)
    platform::OwnFileWriter::write(path, exporter->jawStepBytes(++step, true, sampleRange()));
}
BENCHMARK(BM_PrintJawStepAfterAnother)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(6);

// The baseline: the same triangles through OpenMesh's plain binary STL writer.
void BM_PlainBinaryStlWrite(benchmark::State& state)
{
  LabelledCase& loaded = sample();
  if (!loaded.printed.model) {
    state.SkipWithError("sample not readable");
    return;
  }
  QTemporaryDir folder;
  const PolyMesh mesh = loaded.exporter(folder.path())->jawStepMesh(benchStep, true, sampleRange());
  const std::string path = folder.filePath("plain.stl").toStdString();
  for (auto _ : state)
    OpenMesh::IO::write_mesh(mesh, path, OpenMesh::IO::Options::Binary);
  state.counters["triangles"] = double(mesh.n_faces());
}
BENCHMARK(BM_PlainBinaryStlWrite)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole export of the staged fixture (both jaws, steps 0-10) on the worker threads;
// "per_jaw_step" is the wall time divided by the 22 files. With SORVANE_PRINT_BENCH_FOLDER set,
// the files are written there and kept, to compare the files of two builds.
void BM_PrintExportStaged(benchmark::State& state)
{
  const QString keptFolder = qEnvironmentVariable("SORVANE_PRINT_BENCH_FOLDER");
  static LabelledCase staged(STAGED_CASE_FILE, { 4, 4, 2 });
  if (!staged.printed.model) {
    state.SkipWithError("staged fixture not readable");
    return;
  }
  const PrintRange range = sampleRange();
  const int files = 2 * (range.endStep - range.startStep + 1);
  for (auto _ : state) {
    QTemporaryDir folder;
    SilentProgress progress;
    const QString path = keptFolder.isEmpty() ? folder.path() : keptFolder;
    if (staged.exporter(path)->run(range, progress) != PrintExport::Result::Finished)
      state.SkipWithError("export failed");
  }
  state.counters["per_jaw_step"] =
    benchmark::Counter(double(files) * double(state.iterations()),
                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PrintExportStaged)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace
