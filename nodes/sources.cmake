# Sources of the vesk library in nodes/, listed by name.
target_sources(vesk PRIVATE
)
