// The sound helper's decoder: every sound of the suite decodes to audible 16-bit samples, and
// what is no MP3 is refused rather than played as noise.
#include "platform/soundhelper/mp3decoder.h"

#include "tests/support/temp_program_folder.h"

#include <QFile>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The sounds are read from the source tree's assets folder, so the test needs no installed copy of
// the suite.
const QString kSounds = QStringLiteral(OMBRIX_SOURCE_DIR "/assets/sounds/");

TEST(Mp3Decoder, DecodesTheSoundsAndRefusesWhatIsNoMp3) {
    for (const char* name : {"Morning.mp3", "Afternoon.mp3", "Evening.mp3", "Night.mp3", "Bye.mp3"}) {
        SCOPED_TRACE(name);
        soundhelper::Mp3Decoder decoder;
        ASSERT_TRUE(decoder.open(QFile::encodeName(kSounds + QLatin1String(name)).constData()));
        EXPECT_GE(decoder.rate(), 8000);
        EXPECT_TRUE(decoder.channels() == 1 || decoder.channels() == 2);
        qint64 bytes = 0, loudest = 0;
        char buffer[4096];
        // read returns the number of bytes it filled, and zero once the sound is over, which ends
        // the loop.
        while (const size_t size = decoder.read(buffer, sizeof buffer)) {
            // A frame is two bytes for each channel, so a count that is not a multiple of that
            // would split a sample: in stereo, 4096 bytes are 1024 frames.
            ASSERT_EQ(size % (2 * decoder.channels()), 0u);
            bytes += qint64(size);
            // Each pair of bytes is read as one signed 16-bit sample in the machine's byte order;
            // only the largest absolute value is kept.
            for (size_t i = 0; i + 1 < size; i += 2)
                loudest = std::max<qint64>(loudest, std::abs(*reinterpret_cast<const int16_t*>(buffer + i)));
        }
        // Length in seconds is bytes over bytes per second: 176400 bytes of stereo at 44100 Hz is
        // 176400 / (2 × 2 × 44100) = 1 second.
        const double seconds = double(bytes) / (2.0 * decoder.channels() * decoder.rate());
        EXPECT_GT(seconds, 0.2);
        EXPECT_LT(seconds, 10.0);
        EXPECT_GT(loudest, 1000) << "a sound, not silence";
    }

    testing_support::TempProgramFolder folder;
    // Three inputs to refuse: 4096 bytes of 'x', an empty file, and a name that is never written.
    ASSERT_TRUE(testing_support::writeBytes(folder.file("\\Garbage.mp3"), QByteArray(4096, 'x')));
    ASSERT_TRUE(testing_support::writeBytes(folder.file("\\Empty.mp3"), QByteArray()));
    for (const char* name : {"\\Garbage.mp3", "\\Empty.mp3", "\\Missing.mp3"}) {
        SCOPED_TRACE(name);
        soundhelper::Mp3Decoder decoder;
        EXPECT_FALSE(decoder.open(QFile::encodeName(folder.file(name)).constData()));
        char buffer[64];
        // A decoder whose open failed still answers read, with zero bytes.
        EXPECT_EQ(decoder.read(buffer, sizeof buffer), 0u);
    }
}

} // namespace
