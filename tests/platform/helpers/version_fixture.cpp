// A library that carries nothing but a version record, for the version reader's tests.
extern "C" int version_fixture_answer() {
    return 42;
}
