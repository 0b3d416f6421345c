// A component file for the version page: a library that carries nothing but its version record.
extern "C" int entrance_component_fixture() {
    return 361;
}
