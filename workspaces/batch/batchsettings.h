#pragma once
// Everything a batch conversion or join is made from, read from the batch
// page's "Output Options" in one place when the user starts the job. Plain
// values only: the job is built from this record without any widget.

#include "common/extlists.h"
#include "options/filterpieces.h"
#include "options/outputeffects.h"

#include <QString>

using BatchOutputKind = OutputKind;
enum class BatchMode { Convert, Join };
enum class BatchFrameSize { Original, Custom };

struct BatchSettings {
    BatchOutputKind outputKind = BatchOutputKind::Video; // tovideo_batch, tomutevideo_batch, toaudio_batch
    BatchMode mode = BatchMode::Convert;                 // convertto_batch, join_batch
    QString targetFormat = QStringLiteral("*.AVI");      // toformats_batch: an item of the kind's output list

    VolumeSetting volume; // radio_changevolume_batch, spin_volume_batch
    TempoSetting tempo;   // radio_changetempo_batch, spin_tempo_batch

    BatchFrameSize frameSize = BatchFrameSize::Original;
    int customWidth = 2; // EdCustomWidth_batch, 2..10000
    int customHeight = 2;
    bool proportion = true; // cb_proportion_batch
    bool pad = true;        // cb_pad_batch

    TransformFlags transform; // the batch Transform dialog
    MotionSetting motion;     // radio_changemotion_batch, spin_motion_batch

    QString outputFolder; // convert mode: the chosen folder, without a trailing "/"
    QString joinOutput;   // join mode: the file chosen in the save dialog
};

// The output list of a kind: videoOutputExts for both video kinds,
// audioOutputExts for sound only.
inline const QString& batchFormatList(BatchOutputKind kind) {
    return kind == BatchOutputKind::Audio ? audioOutputExts : videoOutputExts;
}
