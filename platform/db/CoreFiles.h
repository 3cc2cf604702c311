#pragma once

// Sets this process's core-file size limit to 0, soft and hard, for it and
// the processes it starts: a program that may hold a connection password in
// its memory (a PostgreSQL company's, a restaurant database's) never leaves
// it in a core file when it crashes. Called first thing in main(). False
// when the limit could not be set.
bool forbidCoreFiles();
