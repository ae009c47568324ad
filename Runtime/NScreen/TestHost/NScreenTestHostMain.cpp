// Test-only host of the remote screen: the segment's owner, driven one
// command a line on standard input, answering one line each on standard
// output. Written against the segment layout alone, with nothing of the
// engine, so the player's side is checked from outside.
//
//   create [robust]   create, size and map the segment, initialise its lock
//                     (a robust one when asked)
//   die-holding-lock  take the lock and end at once, as a host that crashes
//   set OFFSET VALUE  write a 32-bit header field under the lock
//   get OFFSET        read one
//   image TEXELS      the first texel's bytes, then whether every alpha is 255
//   row W ROW         the first texel of that row of a W-wide image
//   dump TEXELS PATH  the first texels' bytes (RGBA, rows from the bottom)
//                     written to a file
//   clear             every texel of the image zero, so a reader sees
//                     whether the player wrote it again
//   quit              remove the segment and end
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <pthread.h>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace
{
    const size_t kLockOffset = 292;
    const size_t kImageOffset = 336;
    const size_t kLength = kImageOffset + 921600 * 4;

    std::uint8_t* s_Base = nullptr;
    std::string s_Name;

    pthread_mutex_t* Lock() { return reinterpret_cast<pthread_mutex_t*>(s_Base + kLockOffset); }

    bool Create(bool robust)
    {
        const int descriptor = shm_open(s_Name.c_str(), O_CREAT | O_RDWR, 0600);
        if (descriptor < 0 || ftruncate(descriptor, off_t(kLength)) != 0)
            return false;
        void* mapped = mmap(nullptr, kLength, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
        close(descriptor);
        if (mapped == MAP_FAILED)
            return false;
        s_Base = static_cast<std::uint8_t*>(mapped);
        std::memset(s_Base, 0, kImageOffset);
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED);
        if (robust)
            pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
        pthread_mutex_init(Lock(), &attributes);
        pthread_mutexattr_destroy(&attributes);
        return true;
    }
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: norvo-nscreen-testhost CLIENT\n");
        return 2;
    }
    s_Name = std::string("/NorvoRemoteGameNScreen") + argv[1];
    std::string line;
    while (std::getline(std::cin, line))
    {
        std::istringstream words(line);
        std::string command;
        words >> command;
        std::ostringstream answer;
        if (command == "create")
        {
            std::string kind;
            words >> kind;
            answer << (Create(kind == "robust") ? "ok" : "failed");
        }
        else if (s_Base == nullptr && command != "quit")
            answer << "no segment";
        else if (command == "set" || command == "get")
        {
            size_t offset = 0;
            std::int32_t value = 0;
            words >> offset >> value;
            if (offset + 4 > kImageOffset)
                answer << "bad offset";
            else
            {
                pthread_mutex_lock(Lock());
                if (command == "set")
                    std::memcpy(s_Base + offset, &value, 4);
                else
                    std::memcpy(&value, s_Base + offset, 4);
                pthread_mutex_unlock(Lock());
                answer << (command == "set" ? std::string("ok") : std::to_string(value));
            }
        }
        else if (command == "image" || command == "row")
        {
            size_t first = 0, texels = 0;
            if (command == "image")
                words >> texels;
            else
            {
                size_t width = 0, row = 0;
                words >> width >> row;
                first = width * row;
                texels = 1;
            }
            if (first + texels > 921600 || texels == 0)
                answer << "bad size";
            else
            {
                pthread_mutex_lock(Lock());
                const std::uint8_t* image = s_Base + kImageOffset + first * 4;
                bool opaque = true;
                for (size_t i = 0; i < texels; ++i)
                    opaque = opaque && image[i * 4 + 3] == 255;
                answer << int(image[0]) << " " << int(image[1]) << " " << int(image[2]) << " " << int(image[3]) << " "
                       << (opaque ? "opaque" : "not-opaque");
                pthread_mutex_unlock(Lock());
            }
        }
        else if (command == "dump")
        {
            size_t texels = 0;
            std::string path;
            words >> texels >> path;
            if (texels == 0 || texels > 921600 || path.empty())
                answer << "bad size";
            else
            {
                FILE* file = std::fopen(path.c_str(), "wb");
                pthread_mutex_lock(Lock());
                const bool written = file != nullptr && std::fwrite(s_Base + kImageOffset, 4, texels, file) == texels;
                pthread_mutex_unlock(Lock());
                const bool closed = file != nullptr && std::fclose(file) == 0;
                answer << (written && closed ? "ok" : "failed");
            }
        }
        else if (command == "clear")
        {
            pthread_mutex_lock(Lock());
            std::memset(s_Base + kImageOffset, 0, kLength - kImageOffset);
            pthread_mutex_unlock(Lock());
            answer << "ok";
        }
        else if (command == "die-holding-lock")
        {
            pthread_mutex_lock(Lock());
            std::cout << "dying" << std::endl;
            _exit(0);
        }
        else if (command == "quit")
        {
            if (s_Base != nullptr)
            {
                pthread_mutex_destroy(Lock());
                munmap(s_Base, kLength);
            }
            shm_unlink(s_Name.c_str());
            std::cout << "bye" << std::endl;
            return 0;
        }
        else
            answer << "unknown";
        std::cout << answer.str() << std::endl;
    }
    shm_unlink(s_Name.c_str());
    return 0;
}
