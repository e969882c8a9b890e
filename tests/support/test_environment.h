// The environment every test program runs in, set before wxWidgets starts:
// a home folder of its own, UTC, and a UTF-8 C locale.
#ifndef QUILLORY_TESTS_SUPPORT_TEST_ENVIRONMENT_H
#define QUILLORY_TESTS_SUPPORT_TEST_ENVIRONMENT_H

void PrepareTestEnvironment();

#endif
