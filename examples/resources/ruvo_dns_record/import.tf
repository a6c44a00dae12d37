# The one CNAME record at blog.example.com.
import {
  to = ruvo_dns_record.blog
  id = "blog.example.com/CNAME"
}

# One TXT record among several at the apex, by its value.
import {
  to = ruvo_dns_record.verification
  id = "example.com/TXT/site-verification=3f1c9a"
}

# By ID, as ruvo_dns_records lists domain_id and id.
import {
  to = ruvo_dns_record.dmarc
  id = "12/346"
}
