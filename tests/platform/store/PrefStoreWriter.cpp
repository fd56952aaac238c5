// A child process for the durability test: writes keys one by one into a store and, after
// each set call has returned, acknowledges the key's number on a file descriptor. The test
// kills it mid-way and then expects every acknowledged write on disk.
//
// Usage: prefstore_writer FILE ACK_FD COUNT
#include "platform/core/Log.h"
#include "platform/store/PrefStore.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    engine::log::setEchoToStdout(false);
    const int ackFd = std::atoi(argv[2]);
    const int count = std::atoi(argv[3]);
    engine::PrefStore store(argv[1]);
    if (!store.persistent()) return 3;
    for (int n = 0; n < count; ++n) {
        const std::string key = "key " + std::to_string(n);
        switch (n % 3) {
            case 0: store.setInt(key, n); break;
            case 1: store.setFloat(key, static_cast<float>(n) + 0.5f); break;
            default: store.setString(key, "value " + std::to_string(n)); break;
        }
        const std::string ack = std::to_string(n) + "\n";
        if (write(ackFd, ack.data(), ack.size()) != static_cast<ssize_t>(ack.size())) return 4;
    }
    return 0;
}
