# Every domain the API key can see.
data "ruvo_domains" "all" {}

output "domain_names" {
  value = [for domain in data.ruvo_domains.all.domains : domain.name]
}
