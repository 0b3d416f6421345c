// The sample update package: it leaves "package-ran.txt" beside itself, so a test can see that
// the updater started it.
#include <filesystem>
#include <fstream>

int main() {
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    std::ofstream(self.parent_path() / "package-ran.txt") << self.filename().string() << '\n';
    return 0;
}
