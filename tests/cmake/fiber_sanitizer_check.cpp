// Built by fiber_sanitizer_test.sh with each compiler, with the address sanitizer and without. Under the
// sanitizer a fiber announces its switches of stack: only then does the sanitizer know the fiber's frames for
// a stack, and can its reports about them be trusted.
#include "tools/sim/fiber.h"

#include <cstdio>
#include <cstring>
#ifdef EXPECT_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

int main() {
    using rummy::sim::Fiber;
#ifdef EXPECT_ADDRESS_SANITIZER
    const char* kind = "nothing";
    Fiber fiber([&kind] {
        int local = 0;
        char name[64];
        void* region = nullptr;
        std::size_t size = 0;
        kind = __asan_locate_address(&local, name, sizeof name, &region, &size);
    });
    fiber.resume();
    if (!Fiber::TELLS_THE_ADDRESS_SANITIZER || std::strcmp(kind, "stack") != 0) {
        std::printf("a local of the fiber is %s to the address sanitizer\n", kind);
        return 1;
    }
#else
    if (Fiber::TELLS_THE_ADDRESS_SANITIZER) {
        std::printf("the fiber calls the address sanitizer, which is not there\n");
        return 1;
    }
#endif
    return 0;
}
