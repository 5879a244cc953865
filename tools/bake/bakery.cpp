/*
 * Brings the output folder up to date with the content, rerunning a task only when something it
 * depended on has changed. Bake reads the ledger of the previous run, collects the tasks, and lets
 * worker threads update them. For each task, Update compares the recorded answers with today's,
 * and if they differ it runs the bakers through a RecordedJob, which notes what they ask and holds
 * what they write. After the workers have finished, shared outputs are refused, stale ones removed
 * and the new ledger written.
 */
#include "bake/bakery.h"

#include <atomic>
#include <thread>

#include <fmt/format.h>

#include "bake/ledger.h"
#include "bake/zip_writer.h"
#include "base/files.h"
#include "base/hash.h"

namespace tobrin::bake {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLedgerFile = ".ledger";
constexpr std::string_view kBundleFolder = "bundles";

using Outputs = std::map<std::string, std::string>;

std::string Digest(std::string_view bytes) { return ToHex(Sha1(bytes)); }

bool IsHidden(const fs::path& file) { return file.filename().string().starts_with('.'); }

std::vector<fs::path> FilesIn(const fs::path& content, const fs::path& folder, std::string_view extension) {
  std::vector<fs::path> files;
  std::error_code missing;
  // A missing folder gives an error code instead of an exception, and so an empty list.
  for (const auto& entry : fs::directory_iterator(content / folder, missing)) {
    const fs::path name = entry.path().filename();
    if (entry.is_regular_file() && name.extension() == extension && !IsHidden(name)) files.push_back(folder / name);
  }
  // The file system promises no order, and the digest of a list depends on it.
  std::ranges::sort(files);
  return files;
}

std::vector<fs::path> FilesBelow(const fs::path& content, const fs::path& folder, std::string_view extension) {
  std::vector<fs::path> files;
  std::error_code missing;
  for (auto entry = fs::recursive_directory_iterator(content / folder, missing); entry != end(entry); ++entry) {
    const fs::path name = entry->path().filename();
    if (IsHidden(name) || name.string().starts_with('_')) {
      // Skipping the entry alone would still descend into the folder.
      if (entry->is_directory()) entry.disable_recursion_pending();
      continue;
    }
    if (entry->is_regular_file() && name.extension() == extension) {
      files.push_back(folder / fs::relative(entry->path(), content / folder));
    }
  }
  std::ranges::sort(files);
  return files;
}

// Everything a job can learn about the world is the answer to a question: "read:PATH", "exists:PATH" or
// "list:FOLDER/*.EXTENSION" or "tree:FOLDER/**.EXTENSION". A job is up to date while all its questions have the same
// answers.
std::string Answer(const fs::path& content, std::string_view question) {
  const fs::path path = question.substr(question.find(':') + 1);
  if (question.starts_with("read:")) return TryReadFile(content / path).value_or("(missing)");
  if (question.starts_with("exists:")) return fs::exists(content / path) ? "yes" : "no";
  std::string names;
  const auto list = question.starts_with("tree:") ? FilesBelow : FilesIn;
  for (const fs::path& file : list(content, path.parent_path(), path.extension().string())) {
    // Names alone make up the answer, so a list changes when files come or go, not when their
    // contents do.
    names += file.string() + '\n';
  }
  return names;
}

// The job that bakers see. It keeps a digest of the answer to each successful question in
// `record`, and the outputs in memory, so a baker that fails halfway has written none of them to
// disk.
class RecordedJob : public Job {
 public:
  RecordedJob(const BakeOptions& options, const Baker& baker) : options(options), baker(baker) {}

  std::string Read(const fs::path& file) override {
    std::optional<std::string> bytes = TryReadFile(options.content / file);
    if (!bytes) throw IoError(fmt::format("cannot read {}", ("content" / file).string()));
    // Must be the digest that Answer leads to for the same question, or the task would run in
    // every bake.
    record.inputs["read:" + file.string()] = Digest(*bytes);
    return *std::move(bytes);
  }

  bool Exists(const fs::path& file) override { return Ask("exists:" + file.string()) == "yes"; }

  std::vector<fs::path> List(const fs::path& folder, std::string_view extension) override {
    Ask(fmt::format("list:{}/*{}", folder.string(), extension));
    return FilesIn(options.content, folder, extension);
  }

  std::vector<fs::path> ListTree(const fs::path& folder, std::string_view extension) override {
    Ask(fmt::format("tree:{}/**{}", folder.string(), extension));
    return FilesBelow(options.content, folder, extension);
  }

  void Write(std::string name, std::string bytes) override {
    const fs::path path = fs::path(name).lexically_normal();
    // Checked after normalising, so "a/../../b", which becomes "../b", is refused too.
    if (path.is_absolute() || *path.begin() == "..") throw Error(fmt::format("'{}' is no resource path", name));
    outputs[path.string()] = std::move(bytes);
  }

  std::string Remember(std::string_view input, const std::function<std::string()>& produce) override {
    // The baker's version is part of the key, so raising it also drops the results remembered
    // under the old one.
    const fs::path file = options.cache / baker.folder / Digest(fmt::format("{} {}", baker.version, input));
    // With `force` the stored result is not used, but it is replaced by the new one.
    if (auto known = options.force ? std::nullopt : TryReadFile(file)) return *std::move(known);
    std::string made = produce();
    WriteFile(file, made, Durability::SurvivesCrash);
    return made;
  }

  JobRecord record;
  Outputs outputs;

 private:
  std::string Ask(const std::string& question) {
    std::string answer = Answer(options.content, question);
    record.inputs[question] = Digest(answer);
    return answer;
  }

  const BakeOptions& options;
  const Baker& baker;
};

struct Source {
  const Baker* baker;
  fs::path path;
  std::string resource;
};

// One line of the ledger: a source, or all the sources of a bundle.
struct Task {
  // The key in the ledger, put together by FindTasks.
  std::string name;
  std::vector<Source> sources;
  std::string archive;  // of a bundle
  JobRecord record;
  // Empty as long as the task has not failed.
  std::string error;
  bool ran = false;
};

// The sources of the content tree at `root`, which is content/ itself or a bundle's folder.
std::vector<Source> FindSources(const fs::path& content, const fs::path& root, std::span<const Baker> bakers) {
  std::vector<Source> sources;
  for (const Baker& baker : bakers) {
    const fs::path folder = content / root / baker.folder;
    // A set, because several files may name the same folder, and for a fixed order.
    std::set<fs::path> found;
    std::error_code missing;
    for (auto entry = fs::recursive_directory_iterator(folder, missing); entry != end(entry); ++entry) {
      const bool aside = entry->path().filename().string().starts_with('_');
      // A folder's own description, such as a database's `_database.yaml`, makes the folder a source all the same.
      const bool describesFolder = aside && baker.byFolder && entry->is_regular_file();
      if (IsHidden(*entry) || (aside && !describesFolder)) {
        entry.disable_recursion_pending();
      } else if (entry->is_regular_file() && entry->path().extension() == baker.extension) {
        const fs::path file = entry->path().lexically_relative(folder);
        // A file directly in the baker's folder gives an empty path, which stands for that folder
        // itself.
        found.insert(baker.byFolder ? file.parent_path() : file);
        if (baker.byFolder && baker.withParents) {
          // For a/b/c.yaml, "a/b" is already in the set and this adds "a". It stops there, so the
          // baker's own folder is not added.
          for (fs::path parent = file.parent_path(); parent.has_parent_path();) {
            parent = parent.parent_path();
            found.insert(parent);
          }
        }
      }
    }
    for (const fs::path& path : found) {
      // A folder's name is kept whole, since a dot in it starts no extension.
      sources.push_back(
          {&baker, root / baker.folder / path, baker.byFolder ? path : fs::path(path).replace_extension()});
    }
  }
  return sources;
}

std::vector<Task> FindTasks(const fs::path& content, std::span<const Baker> bakers) {
  std::vector<Task> tasks;
  for (const Source& source : FindSources(content, {}, bakers)) tasks.push_back({.sources = {source}});
  std::error_code missing;
  for (const auto& entry : fs::directory_iterator(content / kBundleFolder, missing)) {
    if (!entry.is_directory()) continue;
    const fs::path root = kBundleFolder / entry.path().filename();
    // A bundle is one task with many sources, so a change to one of them bakes the whole archive
    // again.
    tasks.push_back({.sources = FindSources(content, root, bakers), .archive = root.string() + ".zip"});
  }
  for (Task& task : tasks) {
    task.name = task.archive;
    for (const Source& source : task.sources) {
      // Gives names such as "rigs/Cast/Tobrin.yaml v1". A raised version, or a source added to a
      // bundle, makes a name that the earlier ledger does not hold, and so the task runs.
      task.name += fmt::format("{}{} v{}", task.name.empty() ? "" : " ", source.path.string(), source.baker->version);
    }
  }
  return tasks;
}

bool IsUpToDate(const JobRecord& record, const BakeOptions& options) {
  const auto unchanged = [&](const auto& input) {
    return Digest(Answer(options.content, input.first)) == input.second;
  };
  const auto present = [&](const std::string& output) { return fs::exists(options.output / output); };
  // A record without inputs is how Bake marks a failed task, so it counts as out of date. Outputs
  // are only checked for being there, not for their contents.
  return !record.inputs.empty() && std::ranges::all_of(record.inputs, unchanged) &&
         std::ranges::all_of(record.outputs, present);
}

void Run(const Source& source, const BakeOptions& options, JobRecord& record, Outputs& outputs) {
  RecordedJob job(options, *source.baker);
  job.source = source.path;
  job.resource = source.resource;
  try {
    source.baker->bake(job);
  } catch (const ContentError&) {
    throw;
  } catch (const std::exception& error) {
    throw ContentError(fmt::format("content/{}: {}", source.path.string(), error.what()));
  }
  record.inputs.merge(job.record.inputs);
  outputs.merge(job.outputs);
}

void Run(Task& task, const BakeOptions& options) {
  Outputs outputs;
  for (const Source& source : task.sources) Run(source, options, task.record, outputs);
  // The files of a bundle go into the archive alone, which becomes the task's single output.
  if (!task.archive.empty()) outputs = {{task.archive, Zip(outputs)}};
  // Reached once all sources have succeeded. A name is recorded after its file is written, so the
  // record lists what is really there.
  for (const auto& [name, bytes] : outputs) {
    WriteFile(options.output / name, bytes, Durability::SurvivesCrash);
    task.record.outputs.insert(name);
  }
}

void Update(Task& task, const Ledger& earlier, const BakeOptions& options) {
  try {
    const auto known = earlier.find(task.name);
    if (known != earlier.end() && IsUpToDate(known->second, options)) {
      task.record = known->second;
      return;
    }
    task.ran = true;
    Run(task, options);
  } catch (const std::exception& error) {
    task.error = error.what();
  }
}

void UpdateInParallel(std::vector<Task>& tasks, const Ledger& earlier, const BakeOptions& options) {
  std::vector<Task*> queue;
  for (Task& task : tasks) queue.push_back(&task);
  // Slow tasks move to the front; otherwise the order stays.
  std::ranges::stable_partition(queue, [](const Task* task) {
    return std::ranges::any_of(task->sources, [](const Source& source) { return source.baker->slow; });
  });
  std::atomic<size_t> next = 0;
  // hardware_concurrency() may return 0 when it cannot tell. The threads are joined when this
  // vector is destroyed, which happens before `next` and `queue` go, so all tasks are done on
  // return.
  std::vector<std::jthread> workers(std::max(1u, std::thread::hardware_concurrency()));
  for (std::jthread& worker : workers) {
    worker = std::jthread([&] {
      // The atomic counter gives each index to one worker, so no two touch the same task and no
      // lock is needed.
      for (size_t i; (i = next++) < queue.size();) Update(*queue[i], earlier, options);
    });
  }
}

// Two jobs with one output both fail, so that whichever is left makes it afresh.
void RefuseSharedOutputs(std::vector<Task>& tasks) {
  std::map<std::string, Task*> makers;
  for (Task& task : tasks) {
    for (const std::string& output : task.record.outputs) {
      const auto [first, isNew] = makers.emplace(output, &task);
      if (isNew) continue;
      // Both tasks get the same text, which Bake then reports once.
      task.error = first->second->error =
          fmt::format("content/{}: {} is also made from content/{}", task.sources.at(0).path.string(), output,
                      first->second->sources.at(0).path.string());
    }
  }
}

// Only what a bake has written is ever removed.
void RemoveStale(const fs::path& output, const Ledger& earlier, const Ledger& current) {
  std::set<std::string> stale;
  for (const auto& [job, record] : earlier) stale.insert(record.outputs.begin(), record.outputs.end());
  for (const auto& [job, record] : current) {
    // An output that moved from one task to another is still in use and stays.
    for (const std::string& name : record.outputs) stale.erase(name);
  }
  for (const std::string& name : stale) fs::remove(output / name);
}

}  // namespace

BakeReport Bake(const BakeOptions& options, std::span<const Baker> bakers) {
  const Ledger earlier = ReadLedger(options.output / kLedgerFile);
  std::vector<Task> tasks = FindTasks(options.content, bakers);
  // Forcing hides the earlier ledger from the workers, so everything runs; RemoveStale below still
  // gets the real one.
  UpdateInParallel(tasks, options.force ? Ledger() : earlier, options);
  RefuseSharedOutputs(tasks);

  BakeReport report;
  Ledger current;
  for (Task& task : tasks) {
    if (task.error.empty()) {
      ++(task.ran ? report.baked : report.upToDate);
    } else {
      // Without inputs, the next bake tries the task again. Its outputs stay in the record, but a
      // task that failed before writing has none, so what it made in earlier bakes is removed as
      // stale.
      task.record.inputs.clear();
      if (std::ranges::count(report.errors, task.error) == 0) report.errors.push_back(task.error);
    }
    current[task.name] = std::move(task.record);
  }
  // Before the new ledger is written: if removing fails, the old ledger still names the files that
  // are left, and the next bake can remove them.
  RemoveStale(options.output, earlier, current);
  WriteLedger(options.output / kLedgerFile, current);
  return report;
}

// Runs `use` outside a bake. The job has no source or resource, and what it writes or records is
// dropped with it; results of Remember still go to the cache.
void WithJob(const BakeOptions& options, const Baker& baker, const std::function<void(Job&)>& use) {
  RecordedJob job(options, baker);
  use(job);
}

}  // namespace tobrin::bake
