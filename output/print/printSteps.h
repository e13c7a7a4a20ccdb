#pragma once

#include <QString>
#include <QVector>

class OSGDesignModel;

// Where the stages fall among the printed steps, and what the files of a step are called.
namespace output {

// The printed step of each stage boundary: 0, then for each stage (in stage order) its share of
// the treatment (`stages::stageFractions` of the step counts) times `printCount`, rounded to the
// nearest step (halves away from zero); the last is `printCount`.
QVector<int> stagePrintPositions(const QVector<double>& stepCounts, int printCount);

// The stage (1-based) whose attachments the models of step `step` carry, for a step before the
// last: one more than the position of the first boundary equal to the last boundary not after
// the step. 0 when no boundary lies at or before the step.
int attachmentStageOfStep(const QVector<int>& positions, int step);

// The step number as written in file names and labels: at least two digits ("05", "12", "123").
QString printStepText(int step);

// "OB-XAL-" + the filing date's digits + "-" + the patient's pinyin initials + "-". The date
// contributes its first three "-"-separated parts, digits only, and the initials are latin
// capitals only, so nothing from a case file can put a separator or ".." into a path.
QString printFilePrefix(const QString& patientName, const QString& filingDate);
// The same of the case's first two descriptions, its patient name and filing date; one it lacks
// counts as empty.
QString printFilePrefix(const OSGDesignModel& design);

// The file of one jaw ("U" or "L") and step in `folder`.
QString printFilePath(const QString& folder, const QString& prefix, const QString& jaw, int step);

} // namespace output
