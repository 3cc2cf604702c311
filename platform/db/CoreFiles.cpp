#include "db/CoreFiles.h"

#include <sys/resource.h>

bool forbidCoreFiles()
{
    const rlimit none{0, 0};
    return ::setrlimit(RLIMIT_CORE, &none) == 0;
}
