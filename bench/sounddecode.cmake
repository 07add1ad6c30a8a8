# The decoding benchmark makes its three-minute test file with the demo sound tool.
add_dependencies(bench_sounddecode make_demo_sounds)
