#pragma once

#include <osg/MatrixTransform>

#include <QSet>
#include <QString>

namespace design {

// `stem` followed by the smallest number from 1 on that neither a child of `tooth` nor `listed`
// (names a stage lists for the tooth) carries. A name a stage lists must never come back for
// another attachment: that stage would show the newcomer in place of its own, even where the
// child it meant is gone. "teeth_UL3_attach" on a tooth with "teeth_UL3_attach1" gives
// "teeth_UL3_attach2".
QString freeAttachmentName(const osg::MatrixTransform& tooth, const QString& stem,
                           const QSet<QString>& listed = {});

} // namespace design
