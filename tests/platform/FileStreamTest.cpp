// A file stream's own idea of its position agrees with the descriptor's offset.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <string>
#include <tuple>

#include "platform/FileStream.h"
#include "support/TempDir.h"

namespace {

std::int64_t offsetOf(const kd::FileStream& file) {
    return ::lseek(file.Handle(), 0, SEEK_CUR);
}

TEST(FileStream, KnowsItsPositionAfterEveryKindOfMove) {
    kd::test::TempDir t;
    kd::FileStream file(t.file("data.bin"), kd::FileOpenMode::Create);
    EXPECT_EQ(file.Position(), 0);
    file.Write("0123456789", 10);
    EXPECT_EQ(file.Position(), 10);
    EXPECT_EQ(file.Seek(-4, kd::SeekOrigin::End), 6);
    char got[8] = {};
    EXPECT_EQ(file.Read(got, sizeof got), 4u); // only four bytes to the end
    EXPECT_EQ(file.Position(), 10);
    EXPECT_EQ(file.Seek(3, kd::SeekOrigin::Current), 13); // past the end
    file.Write("x", 1);
    EXPECT_EQ(file.Position(), 14);
    EXPECT_EQ(file.Size(), 14);
    EXPECT_EQ(file.Seek(2, kd::SeekOrigin::Begin), 2);
    EXPECT_EQ(file.Position(), offsetOf(file));
    EXPECT_THROW(file.Seek(-1, kd::SeekOrigin::Begin), kd::EStreamError);
    EXPECT_EQ(file.Position(), offsetOf(file));
    EXPECT_EQ(file.Position(), 2);
}

TEST(FileStream, AskedForItsPositionTakesOverADescriptorWhereverItStands) {
    kd::test::TempDir t;
    const std::string name = t.write("data.bin", "0123456789");
    kd::UniqueFd fd(::open(name.c_str(), O_RDWR | O_CLOEXEC));
    ASSERT_TRUE(fd);
    ASSERT_EQ(::lseek(fd.get(), 7, SEEK_SET), 7);
    kd::FileStream file(std::move(fd), name);
    EXPECT_EQ(file.Position(), 7);
    char got[4] = {};
    EXPECT_EQ(file.Read(got, sizeof got), 3u);
    EXPECT_EQ(std::string(got, 3), "789");
    EXPECT_EQ(file.Position(), 10);
}

// Only a regular file is opened: a FIFO would wait for a writer (here one is there, so
// that a stream that did open it would not hang the test), a device for its medium.
TEST(FileStream, OpensNothingButARegularFile) {
    kd::test::TempDir t;
    const std::string fifo = t.file("archive.zip");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const kd::UniqueFd writer(::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    ASSERT_TRUE(writer);
    const kd::UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = t.file("s.zip");
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    using Mode = kd::FileOpenMode;
    const std::tuple<std::string, Mode, std::string> cases[] = {
        {fifo, Mode::Read, "It is a named pipe, not a regular file"},
        {fifo, Mode::ReadWrite, "It is a named pipe, not a regular file"},
        {t.path(), Mode::Read, "It is a directory, not a regular file"},
        {t.path(), Mode::ReadWrite, "Is a directory"}, // the system refuses it
        {"/dev/null", Mode::Read, "It is a device, not a regular file"},
        {"/dev/null", Mode::ReadWrite, "It is a device, not a regular file"},
        {socketPath, Mode::Read, "No such device or address"}, // never opened
    };
    for (const auto& [path, mode, why] : cases) {
        try {
            kd::FileStream file(path, mode);
            ADD_FAILURE() << path << " was opened";
        } catch (const kd::EFOpenError& e) {
            EXPECT_NE(std::string(e.what()).find("\"" + path + "\". " + why), std::string::npos)
                << e.what();
        }
    }
    // A regular file reads as ever once opened: blocking reads, nothing lost.
    kd::FileStream file(t.write("data.bin", "0123456789"), kd::FileOpenMode::Read);
    EXPECT_EQ(::fcntl(file.Handle(), F_GETFL) & O_NONBLOCK, 0);
    char got[10] = {};
    EXPECT_EQ(file.Read(got, sizeof got), 10u);
}

} // namespace
