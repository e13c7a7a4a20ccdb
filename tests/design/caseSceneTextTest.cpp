/*
 * Checks the conversions between stored text and values in a case scene: ratio percentages,
 * slash-separated overlaps and attachment names. The attachment test goes both ways, from name to
 * fields to attachment and back to a name, so a change to the format must be made in reader and
 * writer together.
 */
#include "design/OSGAttachmentModel.h"
#include "design/attachmentParameterName.h"
#include "design/ratioPercentText.h"
#include "design/referenceOverlaps.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <limits>

TEST(CaseSceneText, boltonRatiosAndReferenceOverlaps)
{
  // Upper teeth 1-3 of 8.5, 6.5, 7.8 and lower of 5.4, 5.9, 6.8 on each side.
  EXPECT_EQ(design::ratioPercentText(36.2, 45.6), "79.39%");
  // 35 / 45 = 0.7777..., rounded to two decimals of a percent.
  EXPECT_EQ(design::ratioPercentText(35.0, 45.0), "77.78%");
  // A zero divisor gives an empty text here, unlike the inf% and nan% that caseAnalysis returns.
  EXPECT_EQ(design::ratioPercentText(1.0, 0.0), "");
  EXPECT_EQ(design::ratioPercentText(0.0, 0.0), "");

  // The count fixes the length of the result: three values for four places leave the last at 0.
  EXPECT_EQ(design::referenceOverlaps("0.30/0.00/0.25", 4),
            (std::vector<double>{ 0.30, 0.0, 0.25, 0.0 }));
  EXPECT_EQ(design::referenceOverlaps("", 2), (std::vector<double>{ 0.0, 0.0 }));
  // Text that is no number and values that are not finite read as 0 in their own place, so later
  // entries do not shift; 1e3 is still accepted.
  EXPECT_EQ(design::referenceOverlaps("abc/nan/inf/1e3", 4),
            (std::vector<double>{ 0.0, 0.0, 0.0, 1000.0 }));
  EXPECT_TRUE(design::referenceOverlaps("0.1", 0).empty());
}

TEST(CaseSceneText, attachmentNamesReadBackIntoTheAttachment)
{
  struct Case
  {
    const char* name;
    int shape;
    bool optimised;
  };
  // The type names are crossed on purpose: "TRAPEZIUM" is the rectangle, "RECTANGLE" the
  // trapezium.
  const Case cases[] = {
    { "TRAPEZIUM_1.60_1.60_0.89_1.00_0.50_0.50_1", 1, true },
    { "RECTANGLE_1.31_1.05_2.10_1.50_0.50_0.50_0", 2, false },
    { "ELLIPSOID_1.50_1.50_1.00_1.50_0.50_0.50_false", 0, false },
    { "CROSSSHAPE_2.00_0.75_3.00_1.50_0.50_1.00_TRUE", 3, true },
  };
  osg::ref_ptr<osg::MatrixTransform> tooth = new osg::MatrixTransform;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Splitting at the underscores gives eight fields: the type, six numbers and the flag.
    const QStringList fields = QString::fromLatin1(c.name).split('_');
    ASSERT_TRUE(design::isAttachmentParameterName(fields));
    osg::ref_ptr<OSGAttachmentModel> attachment = new OSGAttachmentModel(tooth.get(), fields);
    EXPECT_EQ(attachment->shapeCode(), c.shape);
    EXPECT_EQ(attachment->typeName(), fields.at(0));
    EXPECT_EQ(attachment->isOptimized(), c.optimised);
    EXPECT_EQ(attachment->ownerTooth(), tooth.get());
    EXPECT_EQ(std::string(attachment->className()), "MatrixTransform");
    // Written back, the name has the same fields (the flag as "1" or "0").
    QStringList expected = fields;
    // The flag is read as "1", "0", "TRUE" or "false" but written as a digit, so it is the one
    // field that may differ from the input.
    expected[7] = c.optimised ? "1" : "0";
    EXPECT_EQ(design::attachmentParameterName(c.shape, attachment->parameters(), c.optimised),
              expected.join('_'));
  }
  // Numbers are written with two decimals, so 0.8889 becomes 0.89.
  const AttachmentModelPar rectangle{ 1.6, 1.6, 0.8889, 1.0, 0.5, 0.5 };
  EXPECT_EQ(design::attachmentParameterName(1, rectangle, false),
            "TRAPEZIUM_1.60_1.60_0.89_1.00_0.50_0.50_0");
  // Codes 0 to 3 have a type name; 4 has none and yields no text.
  EXPECT_EQ(design::attachmentParameterName(4, rectangle, false), "");

  // In turn: seven fields, nine fields, an unknown type, a number that is not finite, a negative
  // one and one that is far too large.
  for (const char* bad :
       { "TRAPEZIUM_1.60_1.60_0.89_1.00_0.50_0.50", "TRAPEZIUM_1.60_1.60_0.89_1.00_0.50_0.50_1_2",
         "BOX_1.60_1.60_0.89_1.00_0.50_0.50_1", "TRAPEZIUM_1.60_nan_0.89_1.00_0.50_0.50_1",
         "TRAPEZIUM_-1.60_1.60_0.89_1.00_0.50_0.50_1", "TRAPEZIUM_1e9_1.60_0.89_1.00_0.50_0.50_1" })
    EXPECT_FALSE(design::isAttachmentParameterName(QString::fromLatin1(bad).split('_'))) << bad;
}
