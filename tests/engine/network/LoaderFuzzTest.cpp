// Damaged copies of a small network: every load either succeeds or reports a file error, and a
// network that loads answers its members and searches without reading outside its arrays
// (checked by the sanitizer build).
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include <filesystem>
#include <random>

#include "engine/network/TKVnetBase.h"
#include "tests/engine/network/NetFixtures.h"
#include "tests/support/TestEnv.h"

namespace kvnet {
namespace {

namespace fs = std::filesystem;
using tramanta::test::ReadFileBytes;
using tramanta::test::WriteFileBytes;

TEST(LoaderFuzzTest, DamagedCopiesLoadOrFailCleanly) {
  tramanta::test::TempDir root;
  const std::vector<std::string> files = {"node.bin",     "link.bin",      "coord.bin",
                                          "dist.bin",     "coord3.bin",    "spatialindex.bin",
                                          "attribute.bin", "roadname01.bin", "roadnumber01.bin"};
  std::mt19937 rng(20261214);
  int loaded = 0, refused = 0;
  for (int32_t key : {0, 606}) {
    const fs::path clean = root / ("clean" + std::to_string(key));
    fs::create_directories(clean);
    TNetWriteOptions o;
    o.EncryptionKey = key;
    ASSERT_EQ(WriteNetwork(test::GridGraph(), clean.string(), o), 0);
    std::map<std::string, std::string> original;
    for (const auto& f : files) original[f] = ReadFileBytes(clean / f);
    for (int round = 0; round < 150; ++round) {
      // A fresh folder per copy, linking the intact files: rewriting files in place would make
      // the file system flush on every round.
      const fs::path work = root / ("work" + std::to_string(key) + "_" + std::to_string(round));
      fs::create_directories(work);
      const std::string& victim = files[rng() % files.size()];
      std::string bytes = original[victim];
      switch (rng() % 4) {
        case 0:  // truncated
          bytes.resize(bytes.empty() ? 0 : rng() % bytes.size());
          break;
        case 1:  // a few random bytes
          for (int i = 0; i < 4 && !bytes.empty(); ++i) bytes[rng() % bytes.size()] = static_cast<char>(rng());
          break;
        case 2: {  // one word set to an extreme value
          if (bytes.size() >= 4) {
            const uint32_t values[] = {0u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, 1000000u};
            const size_t at = (rng() % (bytes.size() / 4)) * 4;
            std::memcpy(bytes.data() + at, &values[rng() % 5], 4);
          }
          break;
        }
        default:  // grown by garbage
          for (int i = 0; i < 13; ++i) bytes.push_back(static_cast<char>(rng()));
      }
      for (const auto& f : files)
        if (f != victim) fs::create_symlink(clean / f, work / f);
      WriteFileBytes(work / victim, bytes);
      TKVnetBase net;
      net.SetEncryptionKey(key);
      net.SetCoord3Cache(round % 2 == 0);
      net.SetDirectory(work.string());
      const int32_t r = net.NWLoad();
      ASSERT_TRUE(r == 0 || r == -31 || r == -15) << victim << " gave " << r;
      if (net.NWLoaded()) {
        ++loaded;
        EXPECT_EQ(test::ExerciseLoadedNetwork(net), "") << victim;
      } else {
        ++refused;
        EXPECT_EQ(net.LinkMax(), -10);
      }
    }
  }
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace kvnet
