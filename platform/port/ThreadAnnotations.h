// Clang's thread-safety annotations, so that the compiler checks which lock guards which state
// (-Wthread-safety). Every other compiler sees empty macros.
//
// A lock type is BIGDATA_CAPABILITY("mutex"), a scoped guard BIGDATA_SCOPED_CAPABILITY; state that
// a lock protects is BIGDATA_GUARDED_BY(lock); an operation that must run with a lock held says
// BIGDATA_REQUIRES(lock) (exclusive) or BIGDATA_REQUIRES_SHARED(lock).
#pragma once

#if defined(__clang__)
#define BIGDATA_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define BIGDATA_THREAD_ANNOTATION(x)
#endif

#define BIGDATA_CAPABILITY(x) BIGDATA_THREAD_ANNOTATION(capability(x))
#define BIGDATA_SCOPED_CAPABILITY BIGDATA_THREAD_ANNOTATION(scoped_lockable)
#define BIGDATA_GUARDED_BY(x) BIGDATA_THREAD_ANNOTATION(guarded_by(x))
#define BIGDATA_PT_GUARDED_BY(x) BIGDATA_THREAD_ANNOTATION(pt_guarded_by(x))
#define BIGDATA_REQUIRES(...) BIGDATA_THREAD_ANNOTATION(requires_capability(__VA_ARGS__))
#define BIGDATA_REQUIRES_SHARED(...) \
    BIGDATA_THREAD_ANNOTATION(requires_shared_capability(__VA_ARGS__))
#define BIGDATA_EXCLUDES(...) BIGDATA_THREAD_ANNOTATION(locks_excluded(__VA_ARGS__))
#define BIGDATA_ACQUIRE(...) BIGDATA_THREAD_ANNOTATION(acquire_capability(__VA_ARGS__))
#define BIGDATA_ACQUIRE_SHARED(...) \
    BIGDATA_THREAD_ANNOTATION(acquire_shared_capability(__VA_ARGS__))
#define BIGDATA_RELEASE(...) BIGDATA_THREAD_ANNOTATION(release_capability(__VA_ARGS__))
#define BIGDATA_RELEASE_SHARED(...) \
    BIGDATA_THREAD_ANNOTATION(release_shared_capability(__VA_ARGS__))
#define BIGDATA_RELEASE_GENERIC(...) \
    BIGDATA_THREAD_ANNOTATION(release_generic_capability(__VA_ARGS__))
#define BIGDATA_NO_THREAD_SAFETY_ANALYSIS BIGDATA_THREAD_ANNOTATION(no_thread_safety_analysis)
