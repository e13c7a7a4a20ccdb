/*
 * Checks generated orthodontic case files from the outer container down to single points in the 3D
 * scene. Bytes from disk go through CaseFile::decode into a record of text fields, pictures, stage
 * maps and opaque scene data, and that scene data then goes through the OSG ive reader. The
 * helpers work out the expected child names from tooth order alone, so the scene is compared with
 * a list built independently of the file. The sample bytes are read once and shared as the
 * reference for the round trip, for a second run of the tool and as raw material for damaged
 * copies. The sample, the tool and the variant files must exist before the tests run.
 */
#include "tools/sampleCase/SampleVariant.h"
#include "tools/sampleCase/buildSampleCase.h"
#include "tools/sampleCase/sampleCaseFileBytes.h"
#include "tools/sampleCase/stagePose.h"

#include "app/CaseFile.h"
#include "tools/dentition/buildDentition.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

#include <osg/Geode>
#include <osg/Geometry>
#include <osg/MatrixTransform>
#include <osgDB/ReaderWriter>
#include <osgDB/Registry>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>

// The case files are made by the build (the sample next to the program, the variants under the
// test data folder); these tests read them as the program would and hold them against what the
// generator promises.
namespace {

// Used to pack altered payloads again, so that the outer compression is valid and the decoder
// reaches the damage inside.
constexpr int zlibLevel = 5;

// A file that cannot be opened gives the same empty array as an empty file, so tests assert on
// isEmpty() where that difference would mislead.
QByteArray readBytes(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return file.readAll();
}

// With the environment variable unset the prefix is empty and the path starts at "/cases/", so the
// variant tests need that variable set by whatever starts them.
QString fixturePath(const QString& variant)
{
  return qEnvironmentVariable("SORVANE_TEST_DATA") + QStringLiteral("/cases/") + variant +
         QStringLiteral(".ivex");
}

const QByteArray& sampleBytes()
{
  // The function-local static is filled on the first call and kept for the whole process. A failed
  // read is kept too, so later calls return the same empty array.
  static const QByteArray bytes = readBytes(QStringLiteral(SAMPLE_CASE_FILE));
  return bytes;
}

// The flag and the node are held apart because the reader can report success and still deliver no
// node.
struct IveRead
{
  bool success = false;
  osg::ref_ptr<osg::Node> node;
};

// Reads the scene from memory rather than from disk, the way the scene is stored inside a case
// record.
IveRead readIve(const QByteArray& bytes)
{
  // The registry looks the reader up by extension. Without an ive plugin this returns the default
  // result, no success and no node, which looks the same as a refused scene.
  osgDB::ReaderWriter* reader = osgDB::Registry::instance()->getReaderWriterForExtension("ive");
  if (!reader)
    return {};
  // The length is passed explicitly because scene data contains zero bytes, at which a plain C
  // string would end. Binary mode keeps line-end translation away from the data.
  std::istringstream stream(std::string(bytes.constData(), std::size_t(bytes.size())),
                            std::ios::in | std::ios::binary);
  osgDB::ReaderWriter::ReadResult result = reader->readNode(stream);
  // getNode() gives a raw pointer into the result, so the ref_ptr member has to take its reference
  // here, before the result goes out of scope.
  return { result.success(), result.getNode() };
}

// Judges the read by its node and ignores the flag. A root that is not a group gives null as well,
// so callers assert on the pointer before using it.
osg::ref_ptr<osg::Group> readScene(const CaseFile& record)
{
  const IveRead read = readIve(record.sceneData);
  return read.node ? read.node->asGroup() : nullptr;
}

std::vector<std::string> childNames(const osg::Group& root)
{
  std::vector<std::string> names;
  for (unsigned int i = 0; i < root.getNumChildren(); ++i)
    names.push_back(root.getChild(i)->getName());
  return names;
}

// The point rows of a border or gum-point group, in order.
std::vector<std::vector<osg::Vec3d>> groupRows(const osg::Node& group)
{
  // One row comes from each drawable of the group's first child. A group without children, or
  // whose first child is not a geode, gives no rows at all.
  std::vector<std::vector<osg::Vec3d>> rows;
  const osg::Group* asGroup = group.asGroup();
  const osg::Geode* geode =
    asGroup && asGroup->getNumChildren() ? asGroup->getChild(0)->asGeode() : nullptr;
  if (!geode)
    return rows;
  for (unsigned int i = 0; i < geode->getNumDrawables(); ++i) {
    const osg::Geometry* geometry = geode->getDrawable(i)->asGeometry();
    // Points in another array type, such as single-precision ones, fail the cast and give an empty
    // row. The row count then still equals the drawable count, and the checks for at least 3
    // points per row catch the wrong type.
    const auto* points =
      geometry ? dynamic_cast<const osg::Vec3dArray*>(geometry->getVertexArray()) : nullptr;
    rows.emplace_back(points ? std::vector<osg::Vec3d>(points->begin(), points->end())
                             : std::vector<osg::Vec3d>());
  }
  return rows;
}

std::vector<std::string> toothNames(const std::vector<std::string>& codes)
{
  std::vector<std::string> names;
  for (const std::string& code : codes)
    names.push_back("teeth_" + code);
  return names;
}

// Lists the codes of one quadrant from 7 to 1 when down is set, otherwise from 1 to 7. For
// example, ("UL", true) gives UL7, UL6 ... UL1. The default skipDigit of 0 matches no digit and so
// keeps all seven.
std::vector<std::string> quadrantCodes(const char* quadrant, bool down, int skipDigit = 0)
{
  std::vector<std::string> codes;
  for (int i = 1; i <= 7; ++i) {
    // As i runs from 1 to 7, 8 - i runs from 7 to 1.
    const int digit = down ? 8 - i : i;
    if (digit != skipDigit)
      codes.push_back(std::string(quadrant) + char('0' + digit));
  }
  return codes;
}

// Appends the parts in the order given and keeps duplicates. The order matters, since the result
// is compared position by position with the scene's children.
template<typename T>
std::vector<T> joined(std::initializer_list<std::vector<T>> parts)
{
  std::vector<T> all;
  for (const auto& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Gum-point group names of one jaw in border order: pairs, then the two ends.
std::vector<std::string> gumGroupNames(const std::vector<std::string>& borderOrder)
{
  // Fourteen codes give 13 neighbouring pairs and 2 ends, so 15 groups a jaw. The list must not be
  // empty, because front() and back() are read without a check.
  std::vector<std::string> names;
  for (std::size_t k = 0; k + 1 < borderOrder.size(); ++k)
    names.push_back("gumpoints_" + borderOrder[k] + "_" + borderOrder[k + 1]);
  names.push_back("gumpoints_" + borderOrder.front());
  names.push_back("gumpoints_" + borderOrder.back());
  return names;
}

// The root's children a case holds for its teeth, for a fresh copy: teeth, border groups, the
// gum as "BACKUP" groups, then the same gum as the active groups.
std::vector<std::string> freshCopyLayout(int skipUpperRight)
{
  // Border order runs along the jaw from one end to the other, UL7 to UL1 and then UR1 to UR7, so
  // that neighbours in the list form the pairs of gumGroupNames. Skipping digit 7 makes UR6 the
  // last code and therefore the end group.
  const std::vector<std::string> upperBorder =
    joined<std::string>({ quadrantCodes("UL", true), quadrantCodes("UR", false, skipUpperRight) });
  // The lower jaw runs from LR7 to LL7 here, while the tooth list below starts its lower half at
  // LL7. The two orders must not be merged into one.
  const std::vector<std::string> lowerBorder =
    joined<std::string>({ quadrantCodes("LR", true), quadrantCodes("LL", false) });
  const std::vector<std::string> teeth = toothNames(
    joined<std::string>({ quadrantCodes("UL", true), quadrantCodes("UR", false, skipUpperRight),
                          quadrantCodes("LL", true), quadrantCodes("LR", false) }));
  std::vector<std::string> borders;
  for (const std::string& code : joined<std::string>({ upperBorder, lowerBorder }))
    borders.push_back("borderpoints_" + code);
  // With all teeth this gives 15 + 15 = 30 names. They are used twice, with and without the
  // suffix, which puts each active group 30 places after its backup.
  const std::vector<std::string> gum =
    joined<std::string>({ gumGroupNames(upperBorder), gumGroupNames(lowerBorder) });
  std::vector<std::string> backup;
  for (const std::string& name : gum)
    backup.push_back(name + "_BACKUP");
  return joined<std::string>({ teeth, borders, backup, gum });
}

// Compares all 16 elements with a default-constructed matrix, which is the identity in OSG. A
// difference equal to the tolerance still passes.
bool isIdentity(const osg::Matrixd& matrix, double tolerance)
{
  for (int i = 0; i < 16; ++i) {
    if (std::abs(matrix.ptr()[i] - osg::Matrixd().ptr()[i]) > tolerance)
      return false;
  }
  return true;
}

} // namespace

TEST(SampleCase, FileDecodesAsAFreshCopyWithTheInformationAndPicturesOfTheCase)
{
  ASSERT_FALSE(sampleBytes().isEmpty()) << SAMPLE_CASE_FILE;
  const CaseFile::DecodeResult result = CaseFile::decode(sampleBytes());
  ASSERT_TRUE(result.ok()) << CaseFile::errorText(result.error);
  EXPECT_EQ(result.layout, CaseFile::Layout::FreshCopy);
  EXPECT_TRUE(result.record.stageMatrices.isEmpty());
  EXPECT_TRUE(result.record.stageAttachments.isEmpty());

  const QMap<QString, QString>& info = result.record.caseInfo;
  // A label missing from the map yields an empty string, so this one check covers both an absent
  // field and a blank one.
  for (const char* label :
       { "患者姓名", "患者年龄", "患者性别",   "医生姓名",     "医疗机构名称", "医疗机构地址",
         "过敏史",   "就诊原因", "拟矫治牙弓", "不可移动牙齿", "面型",         "中线",
         "覆颌",     "覆盖",     "磨牙关系",   "后牙缩颌",     "牙列间隙",     "牙列拥挤",
         "过矫治",   "特殊要求", "备注" })
    EXPECT_FALSE(info.value(QString::fromUtf8(label)).isEmpty()) << label;
  EXPECT_EQ(info.value(QStringLiteral("患者年龄")), QStringLiteral("26"));
  EXPECT_EQ(info.value(QStringLiteral("牙龈状况等级")), QStringLiteral("1"));
  EXPECT_EQ(info.value(QStringLiteral("调整正畸量")), QStringLiteral("保持"));

  const QMap<QString, CasePicture>& pictures = result.record.caseImages;
  // QMap returns its keys sorted, so the expected list is alphabetical and says nothing about the
  // order in the file.
  EXPECT_EQ(pictures.keys(), QStringList({ QStringLiteral("fimage"), QStringLiteral("himage"),
                                           QStringLiteral("ximage") }));
  EXPECT_EQ(pictures.value(QStringLiteral("ximage")).image().size(), QSize(1600, 800));
  EXPECT_EQ(pictures.value(QStringLiteral("fimage")).image().size(), QSize(800, 1000));
  EXPECT_EQ(pictures.value(QStringLiteral("himage")).image().size(), QSize(1200, 800));
}

// Byte equality shows that encoding loses nothing and adds nothing. The field comparisons after it
// tell which part differs when the two records do not match.
TEST(SampleCase, RecordAndFileSurviveARoundTripUnchanged)
{
  const CaseFile::DecodeResult result = CaseFile::decode(sampleBytes());
  ASSERT_TRUE(result.ok());
  const QByteArray reencoded = result.record.encode(CaseFile::Layout::FreshCopy);
  // Comparing inside EXPECT_TRUE keeps a failure message short, where EXPECT_EQ would print the
  // content of both arrays.
  EXPECT_TRUE(reencoded == sampleBytes());
  const CaseFile::DecodeResult again = CaseFile::decode(reencoded);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.record.caseInfo, result.record.caseInfo);
  EXPECT_EQ(again.record.caseImages, result.record.caseImages);
  EXPECT_EQ(again.record.sceneData, result.record.sceneData);
  EXPECT_TRUE(again.record == result.record);
}

TEST(SampleCase, SceneHoldsTeethBordersAndTheUntreatedGumTwiceInTheStoredOrder)
{
  const CaseFile::DecodeResult result = CaseFile::decode(sampleBytes());
  ASSERT_TRUE(result.ok());
  const osg::ref_ptr<osg::Group> root = readScene(result.record);
  ASSERT_TRUE(root);
  EXPECT_TRUE(root->getName().empty());
  EXPECT_EQ(std::string(root->className()), "Group");
  EXPECT_EQ(childNames(*root), freshCopyLayout(0));
  // 28 teeth + 28 borders + 30 backup groups + 30 active groups = 116. The assertion also guards
  // the fixed index ranges used below.
  ASSERT_EQ(root->getNumChildren(), 116u);

  const std::vector<std::string>& description = root->getDescriptions();
  // Stops the test before the entries are indexed, since operator[] on a vector does not check its
  // range.
  ASSERT_EQ(description.size(), 11u);
  EXPECT_EQ(description[0], "张三");
  EXPECT_EQ(description[0], result.record.caseInfo.value(QStringLiteral("患者姓名")).toStdString());
  EXPECT_EQ(description[2], "28");
  EXPECT_EQ(description[3], "77.78%");
  EXPECT_EQ(description[4], "95.50%");
  EXPECT_TRUE(QString::fromStdString(description[5]).endsWith(QStringLiteral("mm")));
  EXPECT_EQ(description[7], "0周");
  EXPECT_EQ(description[8], "（未填写）");
  EXPECT_EQ(QString::fromStdString(description[9]).split('/').size(), 13);

  // Children 0 to 27 are the teeth. In an untreated case each has an identity matrix and a single
  // child, so no attachments.
  for (unsigned int i = 0; i < 28; ++i) {
    const auto* tooth = dynamic_cast<const osg::MatrixTransform*>(root->getChild(i));
    ASSERT_TRUE(tooth) << i;
    SCOPED_TRACE(tooth->getName());
    EXPECT_TRUE(tooth->getMatrix().isIdentity());
    EXPECT_EQ(tooth->getNodeMask(), 1u);
    EXPECT_EQ(tooth->getNumChildren(), 1u);
    EXPECT_EQ(tooth->getDescriptions().size(), 19u);
  }
  // Children 28 to 55 are the border groups, each with 4 rows of points.
  for (unsigned int i = 28; i < 56; ++i) {
    const std::vector<std::vector<osg::Vec3d>> rows = groupRows(*root->getChild(i));
    ASSERT_EQ(rows.size(), 4u) << root->getChild(i)->getName();
    for (const auto& row : rows)
      EXPECT_GE(row.size(), 3u);
  }
  // Every active group holds exactly the rows of its "BACKUP" twin: an untreated case.
  for (unsigned int i = 56; i < 86; ++i) {
    const osg::Node& backup = *root->getChild(i);
    // Backups occupy 56 to 85 and their twins 86 to 115, hence the offset of 30.
    const osg::Node& active = *root->getChild(i + 30);
    SCOPED_TRACE(active.getName());
    const std::vector<std::vector<osg::Vec3d>> rows = groupRows(active);
    // End groups are told apart by name length: "gumpoints_UL7" has 13 characters, while a pair
    // such as "gumpoints_UL7_UL6" has 17. An end group belongs to one tooth and has 4 rows, a pair
    // has 8.
    const bool endGroup = active.getName().size() == std::string("gumpoints_UL7").size();
    ASSERT_EQ(rows.size(), endGroup ? 4u : 8u);
    for (const auto& row : rows)
      EXPECT_GE(row.size(), 3u);
    // The coordinates are compared exactly, with no tolerance, so the twins must hold identical
    // doubles.
    EXPECT_EQ(groupRows(backup), rows);
  }
}

// The output must depend on nothing that changes between runs, such as the clock or an unseeded
// random source. The reference is the sample made by the build.
TEST(SampleCase, TwoRunsOfTheToolWriteTheSameBytes)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath(QStringLiteral("again.ivex"));
  QProcess tool;
  tool.start(QStringLiteral(MAKE_SAMPLE_CASE), { path, QStringLiteral("sample") });
  // The limit is in milliseconds, so two minutes. The call also returns false when the program
  // could not be started.
  ASSERT_TRUE(tool.waitForFinished(120000));
  ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  EXPECT_TRUE(readBytes(path) == sampleBytes());
}

TEST(SampleCaseVariants, EachFixtureHoldsWhatItsNameSays)
{
  using Error = CaseFile::Error;
  const struct
  {
    const char* variant;
    Error error;
    CaseFile::Layout layout;
    const char* age;
    int stages;
    // A full mouth gives 116. Without UR7 there are 27 teeth, 27 borders and 14 + 15 = 29 gum
    // groups, counted twice: 27 + 27 + 58 = 112.
    unsigned int rootChildren;
  } cases[] = {
    { "three-stages", Error::None, CaseFile::Layout::Normal, "26", 3, 116 },
    { "eleven-stages", Error::None, CaseFile::Layout::Normal, "26", 11, 116 },
    { "age-14", Error::None, CaseFile::Layout::FreshCopy, "14", 0, 116 },
    { "missing-ur7", Error::None, CaseFile::Layout::FreshCopy, "26", 0, 112 },
    { "version-200", Error::WrongVersion, CaseFile::Layout::FreshCopy, "26", 0, 116 },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variant);
    const QByteArray bytes = readBytes(fixturePath(QString::fromLatin1(c.variant)));
    ASSERT_FALSE(bytes.isEmpty());
    const CaseFile::DecodeResult result = CaseFile::decode(bytes);
    EXPECT_EQ(int(result.error), int(c.error)) << CaseFile::errorText(result.error);
    // A foreign version still shows the information it holds; the rest is never used.
    EXPECT_EQ(result.record.caseInfo.value(QStringLiteral("患者年龄")), QString::fromUtf8(c.age));
    // For the refused version the layout, stage count and child count in the table are
    // placeholders that are not compared.
    if (c.error != Error::None)
      continue;
    EXPECT_EQ(result.layout, c.layout);
    EXPECT_EQ(result.record.stageMatrices.size(), c.stages);
    // Both maps must have the same stage keys, even where a stage has nothing to store.
    EXPECT_EQ(result.record.stageAttachments.keys(), result.record.stageMatrices.keys());
    const osg::ref_ptr<osg::Group> root = readScene(result.record);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->getNumChildren(), c.rootChildren);
  }

  const QByteArray text = readBytes(fixturePath(QStringLiteral("text-file")));
  // Without this check a missing fixture would also be refused by the decoder and the test would
  // pass for the wrong reason.
  ASSERT_FALSE(text.isEmpty());
  EXPECT_FALSE(CaseFile::decode(text).ok());
}

// Leaving out UR7 removes its tooth and border and the pair UR6_UR7, and the upper end group
// becomes gumpoints_UR6.
TEST(SampleCaseVariants, MissingToothLeavesItsBorderAndEndsTheGumAtItsNeighbour)
{
  const CaseFile::DecodeResult result =
    CaseFile::decode(readBytes(fixturePath(QStringLiteral("missing-ur7"))));
  ASSERT_TRUE(result.ok());
  const osg::ref_ptr<osg::Group> root = readScene(result.record);
  ASSERT_TRUE(root);
  EXPECT_EQ(childNames(*root), freshCopyLayout(7));
  // at() throws when the list is too short, which fails the test, so no separate size check is
  // needed. Both values are one lower than in the full sample, 27 for 28 and 12 for 13.
  EXPECT_EQ(root->getDescriptions().at(2), "27");
  EXPECT_EQ(QString::fromStdString(root->getDescriptions().at(9)).split('/').size(), 12);
}

TEST(SampleCaseVariants, StagesUndoTheMalocclusionStepByStepAndShowTheirAttachments)
{
  const CaseFile::DecodeResult result =
    CaseFile::decode(readBytes(fixturePath(QStringLiteral("three-stages"))));
  ASSERT_TRUE(result.ok());
  const CaseFile& record = result.record;
  ASSERT_EQ(
    record.stageMatrices.keys(),
    QStringList({ QStringLiteral("1-P1"), QStringLiteral("2-P2"), QStringLiteral("3-P3") }));
  // The last stage lives in the scene; its key stays with empty maps.
  EXPECT_TRUE(record.stageMatrices.value(QStringLiteral("3-P3")).isEmpty());
  EXPECT_TRUE(record.stageAttachments.value(QStringLiteral("3-P3")).isEmpty());

  // The perturbations are rebuilt here rather than read from the file, which gives the stored
  // matrices an independent reference.
  const dentition::Dentition teeth = dentition::buildDentition();
  for (const QString& key : { QStringLiteral("1-P1"), QStringLiteral("2-P2") }) {
    SCOPED_TRACE(key.toStdString());
    // Stage 1 of 3 gives 1/3 and stage 2 gives 2/3. Taking one character is enough because this
    // fixture has no stage above 3.
    const double fraction = key.leftRef(1).toDouble() / 3.0;
    const QMap<QString, QVector<double>>& matrices = record.stageMatrices.value(key);
    ASSERT_EQ(matrices.size(), 28);
    EXPECT_EQ(record.stageAttachments.value(key).size(), 28);
    for (const auto& entry : teeth.perturbations) {
      const QVector<double> values =
        matrices.value(QStringLiteral("teeth_") + QString::fromStdString(entry.first));
      ASSERT_EQ(values.size(), 16);
      // The 16 stored values follow the memory order of osg::Matrixd, so they are compared index
      // by index with ptr().
      const osg::Matrixd expected = samplecase::stagePose(entry.second, fraction);
      for (int i = 0; i < 16; ++i)
        EXPECT_DOUBLE_EQ(values[i], expected.ptr()[i]);
    }
  }
  // An unknown stage or tooth gives an empty list, just like a tooth with nothing shown. The size
  // check of 28 above is what shows that the entries are there.
  const auto shown = [&](const char* key, const char* tooth) {
    return record.stageAttachments.value(QString::fromLatin1(key))
      .value(QString::fromLatin1(tooth));
  };
  EXPECT_EQ(shown("1-P1", "teeth_UR4"), QStringList({ QStringLiteral("teeth_UR4_attach1") }));
  EXPECT_TRUE(shown("2-P2", "teeth_UR4").isEmpty());
  EXPECT_TRUE(shown("1-P1", "teeth_LL6").isEmpty());
  // At stage 2 LR5 shows its second attachment and no longer the first, in line with the masks
  // expected in the scene below.
  EXPECT_EQ(shown("2-P2", "teeth_LR5"),
            QStringList({ QStringLiteral("teeth_LR5_attach1_unedit_attach2") }));

  const osg::ref_ptr<osg::Group> root = readScene(record);
  ASSERT_TRUE(root);
  // The scene holds the last stage: attachments with its masks, teeth in their ideal places.
  std::map<std::string, unsigned int> masks;
  int movedTeeth = 0;
  for (unsigned int i = 0; i < 28; ++i) {
    const auto* tooth = dynamic_cast<const osg::MatrixTransform*>(root->getChild(i));
    ASSERT_TRUE(tooth);
    // A tooth counts as moved when its last-stage matrix differs from the identity. Teeth that
    // started in their ideal place need no movement and keep the identity.
    if (!isIdentity(tooth->getMatrix(), 1e-9))
      ++movedTeeth;
    // Counting starts at 1 because child 0 exists on teeth without attachments too. Children after
    // it are attachments, each a group around one named shape.
    for (unsigned int k = 1; k < tooth->getNumChildren(); ++k) {
      const osg::Group* attachment = tooth->getChild(k)->asGroup();
      ASSERT_TRUE(attachment && attachment->getNumChildren() == 1);
      EXPECT_EQ(attachment->getChild(0)->getName(), "TRAPEZIUM_1.60_1.60_0.89_1.00_0.50_0.50_1");
      masks[attachment->getName()] = attachment->getNodeMask();
    }
  }
  int perturbed = 0;
  for (const auto& entry : teeth.perturbations)
    perturbed += entry.second.isIdentity() ? 0 : 1;
  // Without a perturbed tooth the comparison below would hold as 0 == 0 and prove nothing.
  EXPECT_GT(perturbed, 0);
  EXPECT_EQ(movedTeeth, perturbed);
  // A hidden attachment stays in the scene with mask 0 rather than being removed, so all five
  // names are expected. Comparing whole maps also fails on an extra attachment.
  const std::map<std::string, unsigned int> expectedMasks = {
    { "teeth_UL3_attach1", 1 },
    { "teeth_UR4_attach1", 0 },
    { "teeth_LL6_attach1", 1 },
    { "teeth_LR5_attach1", 0 },
    { "teeth_LR5_attach1_unedit_attach2", 1 },
  };
  EXPECT_EQ(masks, expectedMasks);
}

TEST(SampleCaseVariants, ElevenStagesSortByNumberNotByText)
{
  const CaseFile::DecodeResult result =
    CaseFile::decode(readBytes(fixturePath(QStringLiteral("eleven-stages"))));
  ASSERT_TRUE(result.ok());
  QStringList keys = result.record.stageMatrices.keys();
  ASSERT_EQ(keys.size(), 11);
  // The stored map orders the keys as text, so "10-P10" comes before "2-P2".
  EXPECT_LT(keys.indexOf(QStringLiteral("10-P10")), keys.indexOf(QStringLiteral("2-P2")));
  // Sorts by the number before the dash, so "10-P10" counts as 10. Code that plays the stages in
  // order has to do the same.
  std::sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) {
    return a.section('-', 0, 0).toInt() < b.section('-', 0, 0).toInt();
  });
  // Checks for a run from 1 to 11 without gaps or repeats, with the same number in both halves of
  // each key.
  for (int i = 0; i < keys.size(); ++i)
    EXPECT_EQ(keys[i], QString::number(i + 1) + QStringLiteral("-P") + QString::number(i + 1));
  // The last stage has a key but no matrices, since its poses are in the scene. Stage 10 is the
  // last one with stored matrices.
  EXPECT_TRUE(result.record.stageMatrices.value(QStringLiteral("11-P11")).isEmpty());
  EXPECT_EQ(result.record.stageMatrices.value(QStringLiteral("10-P10")).size(), 28);
}

// These two limits fix the meaning of the fraction: 0 leaves a tooth where it started, 1 brings it
// to its ideal place.
TEST(SampleCaseStagePose, FullStepUndoesThePerturbationAndNoStepIsTheIdentity)
{
  const dentition::Dentition teeth = dentition::buildDentition();
  for (const auto& entry : teeth.perturbations) {
    SCOPED_TRACE(entry.first);
    EXPECT_TRUE(isIdentity(samplecase::stagePose(entry.second, 0.0), 1e-12));
    // OSG transforms row vectors, so the left matrix acts first: the perturbation moves the tooth
    // away and the full step brings it back. The tolerance is wider than for the zero step because
    // the product gathers rounding errors.
    EXPECT_TRUE(isIdentity(entry.second.matrix() * samplecase::stagePose(entry.second, 1.0), 1e-9));
  }
}

// Damaged copies of the real sample, made here: each must be refused by the decoder, and none
// may crash it.
TEST(SampleCaseDamage, DamagedCopiesOfTheSampleAreRefused)
{
  using Error = CaseFile::Error;
  const QByteArray& file = sampleBytes();
  ASSERT_FALSE(file.isEmpty());
  // Peels the layers off from the outside: zlib with a size prefix, then Base64 text, then the
  // binary payload. Damage can then be placed in one layer while those around it remain valid.
  const QByteArray text = qUncompress(file);
  const QByteArray payload = QByteArray::fromBase64(text);
  // Ensures that there is a first byte to overwrite and that cutting 1000 bytes off the end leaves
  // something.
  ASSERT_GT(payload.size(), 1000);

  QByteArray badBase64 = text;
  // '#' is not in the Base64 alphabet. Replacing a character keeps the length, so the error can
  // come from the character alone.
  badBase64[text.size() / 2] = '#';
  QByteArray wrongMagic = payload;
  wrongMagic[0] = char(0xA1);
  QByteArray hugeDeclared = file;
  // qCompress puts the uncompressed size in the first 4 bytes, big-endian. Just that field is
  // overwritten, with one more than the limit, and the compressed data behind it stays intact. The
  // non-const data() detaches the copy, so the shared sample is unchanged.
  qToBigEndian(quint32(CaseFile::maxContentBytes + 1),
               reinterpret_cast<uchar*>(hugeDeclared.data()));
  QByteArray outOfProportion = file;
  // Worked out in 64 bits: 2000 times a file of a few megabytes does not fit the 32-bit field.
  const quint64 outOfProportionSize = std::min<quint64>(quint64(file.size()) * 2000u, 0xFFFFFFFFu);
  qToBigEndian(quint32(outOfProportionSize), reinterpret_cast<uchar*>(outOfProportion.data()));

  // The expected error names the first check that fails. The first 100 bytes still declare the
  // full size, far out of proportion to what is there, so the size check refuses them. Half a file
  // passes that check and fails in decompression. The rows packed again with qCompress get past
  // the outer layer and fail further in.
  const struct
  {
    const char* name;
    QByteArray bytes;
    Error error;
  } cases[] = {
    { "first 100 bytes", file.left(100), Error::SizeOutOfRange },
    { "half the file", file.left(file.size() / 2), Error::NotCompressed },
    { "last byte missing", file.left(file.size() - 1), Error::NotCompressed },
    { "payload cut in the pictures", qCompress(payload.left(2000).toBase64(), zlibLevel),
      Error::Truncated },
    { "payload cut in the scene",
      qCompress(payload.left(payload.size() - 1000).toBase64(), zlibLevel), Error::Truncated },
    { "bad Base64", qCompress(badBase64, zlibLevel), Error::BadBase64 },
    { "wrong magic", qCompress(wrongMagic.toBase64(), zlibLevel), Error::WrongMagic },
    { "version 200", samplecase::withFormatVersion(file, 200), Error::WrongVersion },
    { "declared size beyond the limit", hugeDeclared, Error::SizeOutOfRange },
    { "declared size 2000 times the file", outOfProportion, Error::SizeOutOfRange },
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CaseFile::DecodeResult result = CaseFile::decode(c.bytes);
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(int(result.error), int(c.error)) << CaseFile::errorText(result.error);
  }
}

// The scene bytes are opaque to the record: a case with damaged scene bytes decodes, and it is
// the scene reader that must turn them down. Random bytes fail its first check; a cut scene
// reads as "success" without a node, so a loader must test the node, not the flag.
TEST(SampleCaseDamage, SceneReaderTurnsDownGarbageAndCutScenes)
{
  CaseFile::DecodeResult sample = CaseFile::decode(sampleBytes());
  ASSERT_TRUE(sample.ok());
  const QByteArray scene = sample.record.sceneData;

  // The fixed seed gives the same garbage on each run, so a failure can be repeated.
  std::mt19937 random(7);
  QByteArray garbage(64 * 1024, '\0');
  for (char& byte : garbage)
    byte = char(random());

  // The cuts range from a scene of 64 bytes to one that lacks just its last byte.
  for (const QByteArray& damaged :
       { garbage, scene.left(64), scene.left(scene.size() / 2), scene.left(scene.size() - 1) }) {
    // Each round works on its own copy, so one damaged scene does not carry over into the next.
    CaseFile record = sample.record;
    record.sceneData = damaged;
    // Encoding again wraps the damaged scene in a well-formed file, which the decoder accepts and
    // hands back byte for byte.
    const CaseFile::DecodeResult result =
      CaseFile::decode(record.encode(CaseFile::Layout::FreshCopy));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.record.sceneData, damaged);
    const IveRead read = readIve(result.record.sceneData);
    EXPECT_FALSE(read.node.valid()) << damaged.size();
  }
  // The flag is checked for the garbage alone, because a cut scene may report success.
  EXPECT_FALSE(readIve(garbage).success);
}
