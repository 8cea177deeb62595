// A save killed at any point leaves either the old file or a new one, never a broken one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/savefile/SaveStream.h"
#include "platform/io/AtomicFile.h"
#include "tests/app/core/AppTestSupport.h"

namespace Nubra::Test {
namespace {

class SaveKillTest : public AppTest {};

TEST_F(SaveKillTest, AKilledWriterLeavesAWholeFile) {
  GameDatas datas;
  datas.LoadDatas();
  datas.SetSoftCurrency(1);
  ASSERT_TRUE(datas.SaveDatas());

  for (int round = 0; round < 12; ++round) {
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Saves a growing record as fast as it can until it is killed.
      GameDatas writer;
      writer.LoadDatas();
      for (uint64_t i = 2;; ++i) {
        writer.SetSoftCurrency(i);
        writer.SetPlayerName(std::string(static_cast<size_t>(i % 300), 'n'));
        writer.SaveDatas();
      }
    }
    ::usleep(static_cast<useconds_t>(2000 + round * 1500));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    auto bytes = Platform::ReadWholeFile(SaveFile());
    ASSERT_TRUE(bytes) << "round " << round;
    auto decoded = SaveStream::Decode(*bytes);
    ASSERT_TRUE(decoded.text) << "round " << round << ": " << decoded.error;
    SavedDatas r;
    ASSERT_TRUE(ApplyJson(*decoded.text, r)) << "round " << round;
    EXPECT_GE(r.softCurrency, 1u);
    EXPECT_EQ(r.playerName.size(), r.softCurrency == 1 ? 6u : static_cast<size_t>(r.softCurrency % 300));

    // A left-over temporary file does not disturb the next load.
    GameDatas reader;
    reader.LoadDatas();
    EXPECT_EQ(reader.softCurrency(), r.softCurrency);
  }
}

}  // namespace
}  // namespace Nubra::Test
