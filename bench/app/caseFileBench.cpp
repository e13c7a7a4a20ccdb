// Decoding and encoding the shipped sample case, the largest file a new user opens first.

#include "app/CaseFile.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

// Reads the file on the first call and shares the bytes afterwards; a file that cannot be opened
// gives an empty array.
const QByteArray& sampleFile()
{
  static const QByteArray bytes = [] {
    QFile file(QStringLiteral(SAMPLE_CASE_FILE));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  return bytes;
}

void decodeSample(benchmark::State& state)
{
  const QByteArray& bytes = sampleFile();
  if (bytes.isEmpty()) {
    state.SkipWithError("sample case not found; build the sampleCase target");
    return;
  }
  for (auto _ : state) {
    CaseFile::DecodeResult result = CaseFile::decode(bytes);
    benchmark::DoNotOptimize(result);
    if (!result.ok()) {
      // SkipWithError does not leave the loop by itself, hence the return.
      state.SkipWithError(CaseFile::errorText(result.error));
      return;
    }
  }
  state.counters["fileBytes"] = double(bytes.size());
}
BENCHMARK(decodeSample)->Unit(benchmark::kMillisecond);

void encodeSample(benchmark::State& state)
{
  // Decoded once before the loop, so that only encoding is timed.
  const CaseFile::DecodeResult sample = CaseFile::decode(sampleFile());
  if (!sample.ok()) {
    state.SkipWithError("sample case not found or unreadable");
    return;
  }
  // Holds the size of the last encoding, so the counter reports the bytes produced, not those read
  // from the sample.
  qint64 size = 0;
  for (auto _ : state) {
    const QByteArray bytes = sample.record.encode(CaseFile::Layout::FreshCopy);
    size = bytes.size();
    // Using the data pointer keeps the compiler from dropping the encoded result as unused.
    benchmark::DoNotOptimize(bytes.constData());
  }
  state.counters["fileBytes"] = double(size);
}
BENCHMARK(encodeSample)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  // This call also loads the file before the benchmarks run; 0 bytes means it was missing,
  // unreadable or empty.
  std::printf("sample case: %s, %lld bytes\n", SAMPLE_CASE_FILE,
              static_cast<long long>(sampleFile().size()));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
